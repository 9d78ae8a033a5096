#pragma once

#include <QString>

struct PrintTask;

// The print record the service receives for every printed job (also queued, journalled and
// stored offline as this text).
struct PrintRecordFields {
  QString mid;
  int copies = 0;
  int paperLeft = -1;
  QString paperName;
  double fee = 0;
  QString printerText;
  QString fileNo;
  QString printTime; // yyyy-MM-dd HH:mm:ss
  QString photographer;
  QString operatorName;
  double extraFee = 0;
  QString extraText;
  int type = 0;
};

// "mid=..&count=..&paperleft=..&<paper size key>=..&fee=..&pmodal=..&fileno=..&printtime=..&
// picmaker=..&operator=..&extfee=..&extitem=..&type=..", every value form-encoded; the paper
// size goes under kServicePaperSizeKey.
[[nodiscard]] QString PrintRecordText(const PrintRecordFields& fields);

// The printed job as the real-time journal records it: "Filename=..&FrameName=..&Paper=..&
// PrinterName=..&ColorIndex=..&PrintState=..&Extracost=[..]&Copies=..", the extras as a JSON
// list of {"name","price"} objects, last item first.
[[nodiscard]] QString PrintedJobJournalText(const PrintTask& task);
