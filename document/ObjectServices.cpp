/*
 * Holds the one service table, built on the first call.
 */
#include "document/ObjectServices.h"

TDW_ObjectServices& ObjectServices() {
  static TDW_ObjectServices services;
  return services;
}
