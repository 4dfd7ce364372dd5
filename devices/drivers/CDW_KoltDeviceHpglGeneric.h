// A plain HPGL driver with a connection holder of its own: the whole job is built in memory
// ("IN;SP1;" ... "!PG;PA;PU0,0;") and sent in one write. It serves as the base of the Qel cutter
// driver (which replaces the send road with its own) and of the laser driver.
#pragma once

#include <string>

#include "devices/drivers/CDW_KoltDeviceHpgl.h"
#include "devices/transports/CDW_KoltUsb_Cutters.h"

class CDW_KoltDeviceHpglGeneric : public CDW_KoltDeviceHpgl {
 public:
  CDW_KoltUsb_Hpgl hpglHolder;
  TDW_GenericConnection connection;  // what the embedded holder searches with
  std::string buffer;                // the job text (grows as needed)

  CDW_KoltDeviceHpglGeneric();
  ~CDW_KoltDeviceHpglGeneric() override;

  bool Cleanup() override;
  bool IsPresent() override;
  bool SendJob(CDW_KoltCutterSettings* settings, CDW_KoltProgress* receiver) override;

  virtual bool SetPortRecord(const TDW_GenericConnection& record);
  virtual bool OpenPort();
  virtual bool ClosePort();
  // False (with kErrorWriteFailed) when the port is not open or takes fewer bytes than given.
  virtual bool WritePort(const void* data, int length, int* written);
  virtual bool ReadPort(void* data, int size, int* read);
  virtual void BeginText();
  virtual void EndText();

  bool RenderGeneric(CDW_KoltProgress* receiver);
  // Both write y first, then x.
  void AppendPenUp(int x, int y);
  void AppendPenDown(int x, int y);
};
