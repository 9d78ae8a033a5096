#pragma once

#include <QStringList>

// "ortivo-bench import": arguments after the subcommand; returns the exit code.
int RunImportBench(const QStringList& arguments);
