# File, disk and system utilities shared by every subsystem.
target_sources(ortivo_core PRIVATE
  DatedFolders.cpp DatedFolders.h
  DateTimeFormats.cpp DateTimeFormats.h
  Delay.cpp Delay.h
  DriveQueries.cpp DriveQueries.h
  FileQueries.cpp FileQueries.h
  FolderListing.cpp FolderListing.h
  PageStarts.cpp PageStarts.h
  SystemActions.cpp SystemActions.h
  ThreadState.cpp ThreadState.h
  TimeStamps.cpp TimeStamps.h
)
