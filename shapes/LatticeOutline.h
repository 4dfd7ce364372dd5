// The lattice outline of a design object: the bars of its lattice settings laid over the object's
// bounds, centred on it and clipped to its outline (or cut out of it), through the Clipper layer.
// Registered as the object services' buildLattice, through which the design objects (which
// cannot reach this library) build their lattice effect objects.
//
// Units: the settings in user units, the outline in internal units. Ownership: the outline is new
// and owned by the caller; the object is not changed. Threading: main thread only.
#pragma once

class CDW_KoltObject;
class CDW_KoltObjectShape;
class TDW_LatticeSettings;

// The bars clipped to the object (with inverse: the object minus the bars) as a new shape that
// carries the object's fill, stroke and tags and records the object as its source. Null for lines
// 0, a damaged record or object size (see TDW_LatticeSettings::BarCount), a refused Clipper
// operation or an empty result.
CDW_KoltObjectShape* BuildLatticeOutline(const TDW_LatticeSettings& settings, CDW_KoltObject& object);

// Registers BuildLatticeOutline as the object services' buildLattice (records of other kinds build
// nothing). Called once at start-up.
void RegisterLatticeBuilder();
