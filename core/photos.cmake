# The day's photos and import batches, shared by import, pages, printing and the journal.
target_sources(ortivo_core PRIVATE
  ImportInfo.cpp ImportInfo.h
  PhotoList.cpp PhotoList.h
  PhotoRecord.h
)
