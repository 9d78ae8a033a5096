#pragma once

// Waits at least the given time on a monotonic clock while the calling thread's events keep
// being handled, so a wait on the UI thread leaves the window responsive (timers fire,
// queued calls from workers run, paint events arrive). Beware of re-entry: handlers of the
// caller's own window may run during the wait. 0 or less handles the pending events once.
void Delay(int milliseconds);

// Handles the pending events except user input, once: a long walk over the photos keeps the
// window painting and workers' calls served, but a second command cannot start midway.
void LetEventsThrough();
