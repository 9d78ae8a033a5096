#pragma once

#include <QString>
#include <QStringList>

// The remaining media count a CUPS queue reports through its marker attributes.
// Dye-sublimation backends publish it in marker-message as
// "N native prints remaining on <media> media" (marker-levels holds only a percentage);
// the first marker is the media in use. A message of another form ("Unknown remaining
// prints on ...", "Unable to query ...") or no message at all gives -1, except that a
// queue whose state reasons include media-empty has 0 prints left.
[[nodiscard]] int mediaCountFromMarkers(const QStringList& markerMessages, const QStringList& stateReasons);
