# The print job record shared by the print thread, the print commands, the preview and the journal.
target_sources(ortivo_core PRIVATE
  PrintJobId.cpp PrintJobId.h
  PrintTask.h
)
# Prices of printed jobs, shared by the job accounting, the receipts and the bills.
target_sources(ortivo_core PRIVATE
  PrintPricing.cpp PrintPricing.h
  ServicePaperSizeKey.h
)
