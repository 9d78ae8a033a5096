# The print job record shared by the print thread, the print commands, the preview and the journal.
target_sources(ortivo_core PRIVATE
  PrintTask.h
)
