#pragma once

#include <QStringList>

// Subcommands of ortivo-bench. Each gets the arguments after its name and returns the
// process exit code.
int runComposeBench(const QStringList& arguments);
int runColourBench(const QStringList& arguments);
int runImportBench(const QStringList& arguments);
int runJournalBench(const QStringList& arguments);
int runPagesBench(const QStringList& arguments);
int runPreviewBench(const QStringList& arguments);
int runLogBench(const QStringList& arguments);
int runStatsBench(const QStringList& arguments);
int runUploadBench(const QStringList& arguments);
int runPrintersDownBench(const QStringList& arguments);
