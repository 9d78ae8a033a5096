/*
 * Overwrites the whole template with a default-constructed one, carrying the name over first.
 */
#include "TColorTemplate.h"

void ResetColorTemplate(TColorTemplate& colorTemplate) {
  TColorTemplate fresh;
  fresh.name = colorTemplate.name;
  colorTemplate = fresh;
}
