/*
 * Holds the one parameter table, built on the first Shared call.
 */
#include "devices/drivers/TDW_CutToolParams.h"

TDW_CutToolParams& TDW_CutToolParams::Shared() {
  static TDW_CutToolParams params;
  return params;
}
