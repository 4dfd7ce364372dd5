// The effect and fill elements of an object, shared by the project generations that store them:
// rhinestone, lattice, linefill, pierce, pattern_fill and gradient_fill. Each format class's
// virtual operations call these with the differences of its layout as parameters.
//
// Writers write nothing when the object lacks the setting. Effect readers fill the record given
// and never fail: a size, spacing, width or gap that is not finite or lies below what the effect's
// dialog accepts takes the default and marks the read damaged (the effect builders would loop on
// it). The load context of the format object passed in takes the damage marks.
#pragma once

#include <string>

class CDW_KoltGradient;
class CDW_KoltObject;
class CDW_KoltVrun;
class CDW_XmlNode;
class CDW_XmlWriter;
class TDW_ObjectRecord;

// Smallest lattice width and gap the lattice dialog accepts, in inches.
inline constexpr double kVrunLatticeMinimum = 0.01;
// Most further line sets of a line fill the line fill dialog offers.
inline constexpr int kVrunLineFillMaxExtraDirections = 10;
// Most colour stops one gradient_fill element gives a gradient.
inline constexpr int kVrunGradientMaxStops = 1024;

void WriteVrunRhinestone(const CDW_KoltObject* object, CDW_XmlWriter& writer);
bool ReadVrunRhinestone(CDW_KoltVrun& format, TDW_ObjectRecord* settings, const CDW_XmlNode& element);
void WriteVrunLattice(const CDW_KoltObject* object, CDW_XmlWriter& writer);
bool ReadVrunLattice(CDW_KoltVrun& format, TDW_ObjectRecord* settings, const CDW_XmlNode& element);
void WriteVrunLineFill(const CDW_KoltObject* object, CDW_XmlWriter& writer);
bool ReadVrunLineFill(CDW_KoltVrun& format, TDW_ObjectRecord* settings, const CDW_XmlNode& element);
void WriteVrunPierce(const CDW_KoltObject* object, CDW_XmlWriter& writer);
bool ReadVrunPierce(CDW_KoltVrun& format, TDW_ObjectRecord* settings, const CDW_XmlNode& element);

// Every generation that stores gradients writes and reads all of the attributes (the version-3
// layout once left out the eight radial end points rx1a..ry1d and rx2a..ry2d, losing them; absent
// ones keep the gradient's values).
void WriteVrunGradientFill(const CDW_KoltObject* object, CDW_XmlWriter& writer);
// False only for a null gradient. The stops are cleared first, then each stop child sets one.
bool ReadVrunGradientFill(CDW_KoltVrun& format, CDW_KoltGradient* gradient, const CDW_XmlNode& element);

// The pattern_fill element. Snapshot writes (kVrunWriteSnapshot) name the working files and embed
// nothing; other writes embed the picture. tooLarge is set when the picture was too large to embed.
void WriteVrunPatternFill(CDW_KoltVrun& format, CDW_KoltObject* object, CDW_XmlWriter& writer,
                          bool& tooLarge);
// snapshotRead: the element comes from this program's own undo snapshot, so working-file paths
// inside the assets folder count; a project file's picture comes from its embedded data alone.
// markEmpty: an element without attributes also marks the read damaged. An element with img_src
// goes to the format's ReadPatternFillLegacy.
bool ReadVrunPatternFill(CDW_KoltVrun& format, TDW_ObjectRecord* record, const CDW_XmlNode& element,
                         bool snapshotRead, bool markEmpty);
bool ReadVrunPatternFillLegacy(CDW_KoltVrun& format, TDW_ObjectRecord* record, const CDW_XmlNode& element);

// Reads one effect or fill child of an object element through the format's virtual readers and
// hands what was read to the object (effects without building them: the page builds them once its
// objects are read). False when name is none of the six elements. A reader answering false leaves
// the object without that setting; a fill the object cannot take marks the read damaged.
bool ReadVrunEffectChild(CDW_KoltVrun& format, CDW_KoltObject* object, const std::string& name,
                         const CDW_XmlNode& element);
