// Overlap clusters: the objects of an output set whose boxes overlap, gathered so that each cluster
// can be welded into one shape. Boxes are the objects' path-list bounds (document units); boxes
// that touch overlap. Clusters are closed: no two clusters of a built list have overlapping boxes,
// so no pair that a weld would have to unite ends up in two clusters.
//
// Ownership: a cluster list owns its clusters; members are borrowed. Main thread only.
#pragma once

#include <memory>
#include <vector>

class CDW_KoltObject;

struct TDW_OverlapCluster {
  std::vector<CDW_KoltObject*> members;  // not owned
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
};

using TDW_OverlapClusterList = std::vector<std::unique_ptr<TDW_OverlapCluster>>;

// Appends the clusters of the objects to the list. Objects are taken from the last to the first:
// a cluster lists its members in that order, and clusters come in the order of their last object.
void BuildOverlapClusters(TDW_OverlapClusterList& list, const std::vector<CDW_KoltObject*>& objects);
void FreeClusters(TDW_OverlapClusterList& list);

// The first member sets the box, later ones widen it; the object is appended.
void AddToCluster(TDW_OverlapCluster& cluster, CDW_KoltObject* object);
// Adds the cluster's members to the first cluster of the list whose box overlaps its box, or
// appends the cluster when none does.
void MergeCluster(TDW_OverlapClusterList& list, std::unique_ptr<TDW_OverlapCluster> cluster);
// Merges clusters whose boxes overlap until none do; a merged cluster keeps the place of its
// earliest part and takes the members of the others in list order. Near n log n.
void MergeOverlappingClusters(TDW_OverlapClusterList& list);

// The box test the clusters use: false only when one box lies wholly beside the other.
bool OverlapBoxesTouch(double aMinX, double aMaxX, double aMinY, double aMaxY, double bMinX, double bMaxX,
                       double bMinY, double bMaxY);
