// Object ids of project reads: collecting them, keeping them unique in the open document and
// keeping the process-wide id counter above every id in use.
#pragma once

#include <cstdint>
#include <unordered_set>
#include <vector>

class CDW_KoltObject;

// The ids of every object below root (root itself excluded) into out.
void CollectObjectIds(const CDW_KoltObject* root, std::unordered_set<std::int32_t>& out);
// Every object below root (root excluded), parents before their children.
void CollectObjects(CDW_KoltObject* root, std::vector<CDW_KoltObject*>& out);
// Keeps the first holder of every id that is positive, at most maxId and not in used; every
// other object gets a fresh id from the counter (raised above the kept ids first). used receives
// all ids. Returns the highest id kept.
std::int32_t AssignUniqueObjectIds(const std::vector<CDW_KoltObject*>& objects, std::unordered_set<std::int32_t>& used,
                                   std::int32_t maxId);
// Moves the process-wide next object id up to at least next (never down).
void RaiseNextObjectId(std::int32_t next);
// Takes the next id of the process-wide counter.
std::int32_t TakeFreshObjectId();
