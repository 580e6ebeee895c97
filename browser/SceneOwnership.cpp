// The holder counts of world iterators and the records of what each scene
// node owns.
#include "browser/SceneOwnership.h"

#include <unordered_map>
#include <utility>
#include <vector>

#include "QelObjects/ObjectModel.h"
#include "browser/SceneNode.h"

namespace Qel::Utilities::SceneOwnership {

namespace {

struct Owned {
  std::vector<SceneNode*> mChildren;
  std::vector<Attribute*> mRows;
};

struct Table {
  std::unordered_map<Qel::Objects::IWorldIterator*, int> mHolders;
  std::unordered_map<const SceneNode*, Owned> mOwned;
};

// Made on first use and never destroyed, so that a node destroyed while the
// process ends still finds it.
Table& TheTable() {
  static Table* const table = new Table;
  return *table;
}

// Takes the owner's record out of the table before anything is deleted: the
// destructors of the children reach the table themselves.
Owned TakeRecord(const SceneNode* owner) {
  auto& owned = TheTable().mOwned;
  auto found = owned.find(owner);
  if (found == owned.end()) return {};
  Owned record = std::move(found->second);
  owned.erase(found);
  return record;
}

void DeleteChildren(const std::vector<SceneNode*>& children) {
  for (SceneNode* child : children) delete child;
}

}  // namespace

void Hold(Qel::Objects::IWorldIterator* iterator) {
  if (iterator) ++TheTable().mHolders[iterator];
}

void LetGo(Qel::Objects::IWorldIterator* iterator) {
  if (!iterator) return;
  auto& holders = TheTable().mHolders;
  auto found = holders.find(iterator);
  if (found != holders.end() && --found->second > 0) return;
  if (found != holders.end()) holders.erase(found);
  iterator->Release();
}

void Adopt(const SceneNode* owner, SceneNode* child) { TheTable().mOwned[owner].mChildren.push_back(child); }

void Adopt(const SceneNode* owner, Attribute* row) { TheTable().mOwned[owner].mRows.push_back(row); }

void FreeChildren(const SceneNode* owner) {
  auto& owned = TheTable().mOwned;
  auto found = owned.find(owner);
  if (found == owned.end()) return;
  std::vector<SceneNode*> children = std::move(found->second.mChildren);
  found->second.mChildren.clear();
  if (found->second.mRows.empty()) owned.erase(found);
  DeleteChildren(children);
}

void FreeAll(const SceneNode* owner) {
  Owned record = TakeRecord(owner);
  DeleteChildren(record.mChildren);
  for (Attribute* row : record.mRows) delete row;
}

}  // namespace Qel::Utilities::SceneOwnership
