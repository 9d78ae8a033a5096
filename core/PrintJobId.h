#pragma once

#include <QString>
#include <QStringList>

// A print job's identity: made once when the job is created, journaled with it and kept
// across restarts, and carried in the title of the document the spooler receives, so that
// a job handed over before a crash can be found in the spooler's history afterwards and is
// accounted once, however often it is reported.

// A new identity: 32 lower-case hexadecimal digits, unique for every call.
[[nodiscard]] QString NewPrintJobId();

// The spooler title of a document carrying these jobs: its own name, then " #" and each
// identity. Several jobs share one document when photos are printed in pairs.
[[nodiscard]] QString PrintJobTitle(const QString& documentName, const QStringList& jobIds);

// Whether a spooler title (as PrintJobTitle made it) names the job.
[[nodiscard]] bool TitleNamesJob(const QString& title, const QString& jobId);
