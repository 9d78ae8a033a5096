# The print job record shared by the print thread, the print commands, the preview and the
# journal, and the value encoding of the parameter strings that report printed jobs.
target_sources(ortivo_core PRIVATE
  FormEncoding.cpp FormEncoding.h
  PrintTask.h
)
