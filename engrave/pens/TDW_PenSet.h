// A named set of pens stored in one XML file with the extension ".pens". The set owns its pens, in
// file order. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"

class CDW_XmlNode;
struct TDW_Pen;

class TDW_PenSet {
 public:
  CDW_String name;
  std::vector<TDW_Pen*> pens;  // owned
  std::int32_t id = 0;         // from the process-wide set counter
  bool locked = false;         // a locked set cannot be edited in the pen colour set dialog
  CDW_FilePath file;           // read from or last written to; empty for a new set

  // Empty name, no pens, the next set id, not locked, no file.
  TDW_PenSet();
  ~TDW_PenSet();
  TDW_PenSet(const TDW_PenSet&) = delete;
  TDW_PenSet& operator=(const TDW_PenSet&) = delete;

  // Reads a pen set file into this set. False, with the set as it was, when the file cannot be
  // opened or is not well-formed XML. A file without a pen_set element loads as nothing.
  bool Load(const CDW_FilePath& path);
  // Reads one pen_set element: its name and lock attributes and every pen child.
  void ReadXml(const CDW_XmlNode& element);
  // Writes the set through a temporary file that replaces the old one only when everything was
  // written; with a path, that path becomes the set's file when the write succeeds. False when
  // there is no file to write or the write failed; the old file then stays as it was.
  bool Save(const CDW_FilePath* path = nullptr);

  // None gives false; otherwise the pen takes this set's id and name and the set owns it.
  bool AddPen(TDW_Pen* pen);
  // Renames the set only; its pens keep the set name they were given.
  void SetName(const CDW_String& newName);
  // Deletes the first pen with this id; false when none has it.
  bool RemovePen(std::int32_t penId);
  TDW_Pen* GetPen(std::int32_t index) const;
  std::int32_t PenCount() const { return static_cast<std::int32_t>(pens.size()); }
  // False when a pen of the set has this name, compared ignoring case.
  bool IsPenNameFree(const CDW_String& penName) const;

  static std::int32_t NextId();
};
