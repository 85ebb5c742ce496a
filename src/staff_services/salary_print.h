#pragma once

#include "staff_services/salary.h"

namespace print {
class Printer;
}

namespace services {

// Draws the receipt on landscape A4: two copies side by side, the left one the teacher's. The
// lines of a receipt that holds more than fit between the headings and the totals continue on
// another page with the same header; the totals and what follows them print on the last page.
void IMPR_X(print::Printer& prn, const ReceiptPrint& receipt);

// The most lines one page holds, and the row step they print with.
int linesPerPage(int lines);
double rowStep(int linesOnPage);

}  // namespace services
