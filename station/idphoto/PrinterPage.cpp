/*
 * Chooses a paper form's size and converts it from tenths of a millimetre to pixels. The default
 * of 1016 x 1524 is 101.6 x 152.4 mm, about 1200 x 1800 pixels at 300 dpi.
 */
#include "idphoto/PrinterPage.h"

#include "PhotoGeometry.h"

PrinterPage PageOfForm(const PrinterBackend& backend, const QString& printer, int paperNumber, int dpi) {
  QSize tenths(1016, 1524);
  const QList<PaperForm> forms = backend.paperForms(printer);
  for (const PaperForm& form : forms) {
    if (form.number == paperNumber && !form.sizeTenthMm.isEmpty()) {
      tenths = form.sizeTenthMm;
      break;
    }
    // Only provisional: the loop goes on, and a later form with the wanted number replaces it.
    if (&form == &forms.front() && !form.sizeTenthMm.isEmpty()) {
      tenths = form.sizeTenthMm;
    }
  }
  return PrinterPage{QSize(MillimetresToPixels(tenths.width() / 10.0, dpi), MillimetresToPixels(tenths.height() / 10.0, dpi)),
                     dpi};
}
