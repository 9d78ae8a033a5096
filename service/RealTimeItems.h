#pragma once

#include "PhotoRecord.h"
#include "UploadTask.h"
#include "XmlDocument.h"

#include <QString>

#include <memory>

struct PrintTask;

// The journal's Item elements and the records they stand for: what goes into RealTime.xml
// for a photo, a transfer task, a print job, a print record and an upload record, how a record
// is read back at recovery (with the defaults for missing values), and the texts the journal
// compares when work is done. Pure; any thread.
namespace RealTimeItems {

[[nodiscard]] XmlElement photoItem(const PhotoRecord& photo);
// Missing or malformed values: Scale 0.2, Copies 1, ColorIndex -1, others 0 or empty. Extra
// costs keep the count they were sold with (at least 1).
[[nodiscard]] PhotoRecord photoFromItem(const XmlElement& item);

// LocalFile is stored relative to programFolder when it lies below it, else whole; Frame is
// stored as its bare file name.
[[nodiscard]] XmlElement transferItem(const UploadTask& task, const QString& programFolder);
// LocalFile back below programFolder, scale 100, compress 0, ColorIndex -1 when missing;
// Process set. A bare frame name is looked for in frameFolder when that is given.
[[nodiscard]] UploadTask transferFromItem(const XmlElement& item, const QString& programFolder,
                                          const QString& frameFolder = {});

// Besides the fields of the job's text, the job's identity (JobId) and, for a job that was
// handed to a spooler, Submitted "1" and SubmittedPrinter.
[[nodiscard]] XmlElement printJobItem(const PrintTask& job);
[[nodiscard]] QString printJobId(const XmlElement& item);
[[nodiscard]] bool isSubmitted(const XmlElement& item);
[[nodiscard]] QString submittedPrinter(const XmlElement& item);
// The job went to the printer's spooler; the identity is written too, for an item journaled
// without one.
void markSubmitted(XmlElement& item, const QString& jobId, const QString& printer);
// PrintState 0, ColorIndex -1, Copies 1 when missing; extra costs from the JSON array; the
// identity and the submitted printer as journaled (a new identity when none was).
[[nodiscard]] std::unique_ptr<PrintTask> printJobFromItem(const XmlElement& item);
// "Filename=..&FrameName=..&Paper=..&PrinterName=..&ColorIndex=..&PrintState=..&Extracost=..&Copies=.."
[[nodiscard]] QString printJobText(const PrintTask& job);
[[nodiscard]] QString printJobText(const XmlElement& item);
// The same text without its PrintState field: a job is journaled while it waits and removed once
// printed, so its state is the one field that is bound to differ.
[[nodiscard]] QString printJobIdentity(const QString& jobText);

// A parameter string's fields as attributes, in order; a later field of a name already taken
// is left out (the first one is the one every reader uses), and so is a field whose name
// cannot be an XML attribute name.
[[nodiscard]] XmlElement recordItem(const QString& record);
[[nodiscard]] QString recordText(const XmlElement& item);

} // namespace RealTimeItems
