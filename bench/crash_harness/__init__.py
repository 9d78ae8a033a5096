"""The crash harness: runs the real station, kills it at random moments and checks that every
photo fed to it was stored, printed once and reported once (bench/crash-harness)."""
