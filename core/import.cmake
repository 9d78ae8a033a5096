# Photo store names, the upload task and upload record built at import, the import-worker flag.
target_sources(ortivo_core PRIVATE
  FormValueEncoding.cpp FormValueEncoding.h
  ImportWorkerFlag.cpp ImportWorkerFlag.h
  PhotoStoreNames.cpp PhotoStoreNames.h
  UploadRecordText.cpp UploadRecordText.h
  UploadTask.cpp UploadTask.h
)
