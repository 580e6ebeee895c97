// The holder counts of world iterators, the nodes alive, the items that show
// each node, and the records of which dialog owns each scene node and row
// that an opening made.
#include "browser/SceneOwnership.h"

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "QelObjects/ObjectModel.h"
#include "browser/SceneNode.h"

namespace Qel::Utilities::SceneOwnership {

namespace {

struct NodeRecord {
  SceneBrowserDlg* mOwner = nullptr;
  std::vector<Attribute*> mRows;  // made for the node, still alive
};

struct RowRecord {
  SceneBrowserDlg* mOwner = nullptr;
  SceneNode* mNode = nullptr;  // the node it was made for; null once that is gone
};

struct View {
  SceneBrowserDlg* mDialog;
  HTREEITEM mItem;
};

struct Table {
  std::unordered_map<Qel::Objects::IWorldIterator*, int> mHolders;
  std::unordered_set<SceneNode*> mLive;
  std::unordered_set<const Attribute*> mLiveRows;
  std::unordered_map<SceneNode*, std::vector<View>> mShown;
  SceneBrowserDlg* mMaking = nullptr;  // the dialog opening an item
  std::unordered_map<SceneNode*, NodeRecord> mNodes;
  std::unordered_map<Attribute*, RowRecord> mRows;
};

// Made on first use and never destroyed, so that a node destroyed while the
// process ends still finds it.
Table& TheTable() {
  static Table* const table = new Table;
  return *table;
}

// `record`'s node, and its rows, are `owner`'s now.
void GiveTo(NodeRecord& record, SceneBrowserDlg* owner) {
  Table& table = TheTable();
  record.mOwner = owner;
  for (Attribute* row : record.mRows) table.mRows[row].mOwner = owner;
}

// A dialog that shows `node`, if any.
SceneBrowserDlg* ViewerOf(SceneNode* node) {
  const auto& shown = TheTable().mShown;
  auto found = shown.find(node);
  return found == shown.end() || found->second.empty() ? nullptr : found->second.front().mDialog;
}

// Takes every element in `gone` out of `list`, keeping the others in order.
template <class List, class Set>
void Drop(List& list, const Set& gone) {
  int kept = 0;
  for (int i = 0; i < list.mCount; ++i)
    if (!gone.count(list.mData[i])) list.mData[kept++] = list.mData[i];
  list.mCount = kept;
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

void Born(SceneNode* node) { TheTable().mLive.insert(node); }
void Born(Attribute* row) { TheTable().mLiveRows.insert(row); }
bool Alive(const SceneNode* node) { return TheTable().mLive.count(const_cast<SceneNode*>(node)) != 0; }
bool Alive(const Attribute* row) { return TheTable().mLiveRows.count(row) != 0; }

void Forget(SceneNode* node) {
  Table& table = TheTable();
  table.mLive.erase(node);
  if (auto record = table.mNodes.find(node); record != table.mNodes.end()) {
    for (Attribute* row : record->second.mRows) table.mRows[row].mNode = nullptr;
    table.mNodes.erase(record);
  }
  // One item at a time: taking an item away takes the items below it too,
  // which may show this node as well.
  for (auto shown = table.mShown.find(node); shown != table.mShown.end(); shown = table.mShown.find(node)) {
    const View view = shown->second.back();
    shown->second.pop_back();
    if (shown->second.empty()) table.mShown.erase(shown);
    DialogItems::NodeGone(*view.mDialog, view.mItem, node);
  }
}

void Forget(Attribute* row) {
  Table& table = TheTable();
  table.mLiveRows.erase(row);
  auto record = table.mRows.find(row);
  if (record == table.mRows.end()) return;
  if (auto node = table.mNodes.find(record->second.mNode); node != table.mNodes.end()) {
    std::erase(node->second.mRows, row);
  }
  table.mRows.erase(record);
}

MadeFor::MadeFor(SceneBrowserDlg* dialog) : mOuter(TheTable().mMaking) { TheTable().mMaking = dialog; }

MadeFor::~MadeFor() { TheTable().mMaking = mOuter; }

void Made(SceneNode* node) {
  Table& table = TheTable();
  if (table.mMaking) table.mNodes[node].mOwner = table.mMaking;
}

void Made(Attribute* row, SceneNode* node) {
  Table& table = TheTable();
  if (!table.mMaking) return;
  RowRecord& record = table.mRows[row];
  record.mOwner = table.mMaking;
  if (auto made = table.mNodes.find(node); made != table.mNodes.end()) {
    record.mOwner = made->second.mOwner;
    record.mNode = node;
    made->second.mRows.push_back(row);
  }
}

void TakeRoot(SceneBrowserDlg* dialog, SceneNode* root) {
  if (root) GiveTo(TheTable().mNodes[root], dialog);
}

void Shows(SceneBrowserDlg* dialog, HTREEITEM item, SceneNode* node) {
  if (node) TheTable().mShown[node].push_back({dialog, item});
}

void Unshows(SceneBrowserDlg* dialog, HTREEITEM item, SceneNode* node) {
  auto& shown = TheTable().mShown;
  auto found = shown.find(node);
  if (found == shown.end()) return;
  std::vector<View>& views = found->second;
  std::erase_if(views, [&](const View& view) { return view.mDialog == dialog && view.mItem == item; });
  if (views.empty()) shown.erase(found);
}

void HandOverOrFree(SceneBrowserDlg* dialog, SceneNode* keep) {
  Table& table = TheTable();
  for (auto shown = table.mShown.begin(); shown != table.mShown.end();) {
    std::vector<View>& views = shown->second;
    std::erase_if(views, [dialog](const View& view) { return view.mDialog == dialog; });
    shown = views.empty() ? table.mShown.erase(shown) : std::next(shown);
  }

  std::unordered_set<SceneNode*> nodes;
  for (auto& [node, record] : table.mNodes) {
    if (record.mOwner != dialog || node == keep) continue;
    if (SceneBrowserDlg* viewer = ViewerOf(node))
      GiveTo(record, viewer);
    else
      nodes.insert(node);
  }
  std::unordered_set<Attribute*> rows;
  for (const auto& [row, record] : table.mRows)
    if (record.mOwner == dialog && (!record.mNode || nodes.count(record.mNode))) rows.insert(row);
  // Rows still listed where they are seen stay, with no node of their own:
  // those of the root kept, the dialog's, and those of a node that another
  // dialog shows, which become that dialog's.
  auto stayListed = [&](SceneNode* holder, SceneBrowserDlg* owner) {
    const SceneNode::AttributeList& listed = holder->Attributes();
    for (int i = 0; i < listed.mCount; ++i) {
      if (rows.erase(listed.mData[i]) == 0) continue;
      RowRecord& record = table.mRows[listed.mData[i]];
      record.mOwner = owner;
      record.mNode = nullptr;
    }
  };
  if (keep && Alive(keep)) stayListed(keep, dialog);
  for (const auto& [node, views] : table.mShown) stayListed(node, views.front().mDialog);
  if (nodes.empty() && rows.empty()) return;

  // Out of the table first, so that their destructors find nothing left to
  // forget; out of the lists of the nodes that stay, so that no later
  // opening, selection or host reads them.
  for (SceneNode* node : nodes) table.mNodes.erase(node);
  for (Attribute* row : rows) table.mRows.erase(row);
  for (SceneNode* node : table.mLive) {
    if (nodes.count(node)) continue;
    Drop(node->Children(), nodes);
    Drop(node->Attributes(), rows);
  }
  for (SceneNode* node : nodes) delete node;
  for (Attribute* row : rows) delete row;
}

}  // namespace Qel::Utilities::SceneOwnership
