#pragma once
// A quotation (見積書) on one A4 page, drawn through the preview component:
// a title spread over its box, boxed and anchored cells, a vertical column,
// a turned stamp, one digit per cell and a postal-code row.
#include "kvprev/recorder/kvPrev.h"

#include <QImage>

// Records the quotation as the component's document (BeginDoc to EndDoc).
void DrawQuotation(TkvPrev& prev);

// Page 1 as the preview shows it, dpi pixels per inch of paper.
QImage RenderFirstPage(TkvPrev& prev, int dpi);
