// The holder counts of world iterators and the records of which dialog made
// each scene node and row.
#include "browser/SceneOwnership.h"

#include <unordered_map>
#include <vector>

#include "QelObjects/ObjectModel.h"
#include "browser/SceneNode.h"

namespace Qel::Utilities::SceneOwnership {

namespace {

template <class T>
using MadeBy = std::unordered_map<T*, const SceneBrowserDlg*>;

struct Table {
  std::unordered_map<Qel::Objects::IWorldIterator*, int> mHolders;
  const SceneBrowserDlg* mMaking = nullptr;  // the dialog opening an item
  MadeBy<SceneNode> mNodes;
  MadeBy<Attribute> mRows;
};

// Made on first use and never destroyed, so that a node destroyed while the
// process ends still finds it.
Table& TheTable() {
  static Table* const table = new Table;
  return *table;
}

template <class T>
void Record(MadeBy<T>& made, T* object) {
  if (const SceneBrowserDlg* dialog = TheTable().mMaking) made[object] = dialog;
}

// Takes the dialog's objects out of the table before any is deleted, so that
// their destructors find nothing left to forget.
template <class T>
void DeleteMadeBy(MadeBy<T>& made, const SceneBrowserDlg* dialog) {
  std::vector<T*> taken;
  for (auto entry = made.begin(); entry != made.end();) {
    if (entry->second == dialog) {
      taken.push_back(entry->first);
      entry = made.erase(entry);
    } else {
      ++entry;
    }
  }
  for (T* object : taken) delete object;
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

MadeFor::MadeFor(const SceneBrowserDlg* dialog) : mOuter(TheTable().mMaking) { TheTable().mMaking = dialog; }

MadeFor::~MadeFor() { TheTable().mMaking = mOuter; }

void Made(SceneNode* node) { Record(TheTable().mNodes, node); }
void Made(Attribute* row) { Record(TheTable().mRows, row); }
void Forget(SceneNode* node) { TheTable().mNodes.erase(node); }
void Forget(Attribute* row) { TheTable().mRows.erase(row); }

void FreeAll(const SceneBrowserDlg* dialog) {
  DeleteMadeBy(TheTable().mNodes, dialog);
  DeleteMadeBy(TheTable().mRows, dialog);
}

}  // namespace Qel::Utilities::SceneOwnership
