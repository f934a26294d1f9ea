// Resetting the printer: every open print request ended and the print
// settings back to their start-up values.
#pragma once

class KrExecContext;

void KrPrintingExecResetPrinting(KrExecContext &context);
