// The resource categories of a run: a table from category name to a category dictionary, in
// which defineresource, findresource and undefineresource keep their instances. Made at the
// start of each run and dropped at its end; nothing outside the run sees it.
#pragma once

#include <map>
#include <string>

#include "postscript/CDW_PostscriptVM_Object_Dict.h"

class CDW_PostscriptVM_Context;

// A category dictionary: the standard entries every category carries, and its instances beside
// them.
class CDW_PostscriptVM_Object_DictCategory : public CDW_PostscriptVM_Object_Dict {
 public:
  // Populated at once.
  explicit CDW_PostscriptVM_Object_DictCategory(std::int32_t serial = 0);
  // DefineResource, UndefineResource, FindResource, ResourceStatus, ResourceForAll (procedures
  // holding the resource operators), Category, InstanceType and ResourceFileName.
  bool Populate() override;

 protected:
  ~CDW_PostscriptVM_Object_DictCategory() override;
};

class CDW_PostscriptVM_ResourceCategories {
 public:
  CDW_PostscriptVM_ResourceCategories() = default;
  CDW_PostscriptVM_ResourceCategories(const CDW_PostscriptVM_ResourceCategories&) = delete;
  CDW_PostscriptVM_ResourceCategories& operator=(const CDW_PostscriptVM_ResourceCategories&) = delete;
  ~CDW_PostscriptVM_ResourceCategories();

  // Start of a run: "Category" (holding the Generic category under Generic) and the 32 standard
  // categories, Font to TrappingType, each a new category dictionary.
  void CreateCategories(CDW_PostscriptVM_Context& context);
  // Exact, case-sensitive names; none for an unknown category.
  CDW_PostscriptVM_Object_Dict* FindCategory(const std::string& name) const;
  // The instance under the key object's key text, without a reference; none when the category
  // or the key does not exist.
  CDW_PostscriptVM_Object* FindInstance(const std::string& category,
                                        const CDW_PostscriptVM_Object* key) const;
  // Stores the object (retained) under the key, releasing an older instance of that key, and
  // answers it; none, and nothing kept, for none or an unknown category.
  CDW_PostscriptVM_Object* DefineInstance(const std::string& category, const CDW_PostscriptVM_Object* key,
                                          CDW_PostscriptVM_Object* object);
  // False when the category or the key does not exist.
  bool UndefineInstance(const std::string& category, const CDW_PostscriptVM_Object* key);
  // End of a run: releases every category and its instances.
  void ClearCategories();
  std::size_t Count() const { return categories_.size(); }

 private:
  std::map<std::string, CDW_PostscriptVM_Object_Dict*> categories_;  // one reference each
};
