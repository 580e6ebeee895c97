// Scene nodes: their lists and accessors, the expansion of children from a
// world iterator, the property rows and the drawing of the world box.
#include "browser/SceneNode.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "QelGraphics/GraphicsModel.h"
#include "QelObjects/OS.h"
#include "browser/SceneHolds.h"
#include "browser/SceneText.h"

namespace Qel::Utilities {

using Qel::Graphics::ARenderNode;
using Qel::Graphics::GeometryNode;
using Qel::Graphics::ISpatialCell;
using Qel::Objects::ISpatialNode;
using Qel::Objects::IWorldIterator;
using Qel::Objects::UString;

namespace {

// Labels and values are formatted into buffers of this many wide characters;
// a longer text is cut to fit.
constexpr std::uint64_t kTextChars = 512;

struct Text {
  wchar_t mBuffer[kTextChars] = {};
  operator const wchar_t*() const { return mBuffer; }
};

template <class... Args>
Text Format(const wchar_t* format, Args... args) {
  Text text;
  Qel::OS::swprintf_s(text.mBuffer, kTextChars, format, args...);
  return text;
}

// The low 32 bits of an address, as "<0x%08x>" prints them.
unsigned LowBits(const void* address) {
  return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(address));
}

Text Address(const void* address) { return Format(L"<0x%08x>", LowBits(address)); }

const wchar_t* Boolean(bool value) { return value ? L"true" : L"false"; }

Text Integer(int value) { return Format(L"%d", value); }

Text Real(float value) { return Format(L"%f", static_cast<double>(value)); }

// A node's label: its spatial node's address and a type text, interned.
UString* Label(const ISpatialNode* node, const UString* type) {
  return Qel::Objects::Intern(Format(L"<0x%08x>%s", LowBits(node), TextOf(type)));
}

// A new child of `parent` standing for `entity`, appended to its children.
SceneNode* MakeChild(SceneNode& parent, SceneNodeType type, ISpatialNode* entity, const UString* typeText,
                     IWorldIterator* iterator) {
  auto* child = new SceneNode(&parent);
  child->NodeType(type);
  child->QelEntity(entity);
  child->Name(Label(entity, typeText));
  child->WorldIterator(iterator);
  parent.AddChild(child);
  return child;
}

// A new row of `node`, appended to its rows.
void AddRow(SceneNode& node, const wchar_t* name, const wchar_t* value) {
  node.AddAttribute(new Attribute(name, value));
}

}  // namespace

Attribute::Attribute(const wchar_t* name, const wchar_t* value) : mName(name), mValue(value) {}

Attribute::Attribute(const Attribute& source)
    : mName(source.mName), mValue(source.mValue), mSubAttributes(source.mSubAttributes) {}

Attribute& Attribute::operator=(const Attribute& source) {
  mName = source.mName;
  mValue = source.mValue;
  mSubAttributes = source.mSubAttributes;
  return *this;
}

Attribute::~Attribute() {
  if (mListed > 0) SceneHolds::Destroyed(*this);
}

SceneNode::SceneNode(SceneNode* parent) : mParent(parent) {}

SceneNode::~SceneNode() {
  if (mHolds > 0 || mMadeHere) SceneHolds::Destroyed(*this);
  mChildren.mCount = 0;
  mAttributes.mCount = 0;
  LetGoOfIterator();
}

SceneNode::SceneNode(const SceneNode& source)
    : mChildren(source.mChildren),
      mType(source.mType),
      mAttributes(source.mAttributes),
      mEntity(source.mEntity),
      mParent(source.mParent),
      mName(source.mName),
      mWorldIterator(source.mWorldIterator),
      mIteratorShares(source.ShareIterator()) {}

SceneNode& SceneNode::operator=(const SceneNode& source) {
  if (this == &source) return *this;
  if (mMadeHere) SceneHolds::Orphan(*this);
  mChildren = source.mChildren;
  mType = source.mType;
  mAttributes = source.mAttributes;
  mEntity = source.mEntity;
  // A node that a dialog's opening made keeps the node it was made under,
  // whose list the dialogs take it out of when they delete it.
  if (mKeeper != Keeper::kDialogMade) mParent = source.mParent;
  mName = source.mName;
  if (!mIteratorShares || mIteratorShares != source.mIteratorShares) {
    // The source's hold first, so that letting go of ours never releases
    // an iterator that the source holds too.
    int* shares = source.ShareIterator();
    LetGoOfIterator();
    mWorldIterator = source.mWorldIterator;
    mIteratorShares = shares;
  }
  return *this;
}

int* SceneNode::ShareIterator() const {
  if (!mWorldIterator) return nullptr;
  if (!mIteratorShares) mIteratorShares = new int(1);
  ++*mIteratorShares;
  return mIteratorShares;
}

void SceneNode::LetGoOfIterator() {
  IWorldIterator* iterator = std::exchange(mWorldIterator, nullptr);
  int* shares = std::exchange(mIteratorShares, nullptr);
  if (!iterator) return;
  if (shares && --*shares > 0) return;
  delete shares;
  iterator->Release();
}

void SceneNode::AddChild(SceneNode* child) { mChildren.Add(child); }
void SceneNode::RemoveChild(SceneNode* child) {
  SceneNode** const end = mChildren.mData + mChildren.mCount;
  if (std::find(mChildren.mData, end, child) == end) return;
  SceneHolds::Unlisted(*this, *child);
  mChildren.Remove(child);
}
int SceneNode::ChildCount() const { return mChildren.mCount; }
SceneNode::NodeList& SceneNode::Children() { return mChildren; }
SceneNode::AttributeList& SceneNode::Attributes() { return mAttributes; }
void SceneNode::AddAttribute(Attribute* attribute) { mAttributes.Add(attribute); }

ISpatialNode* SceneNode::QelEntity() const { return mEntity; }
void SceneNode::QelEntity(ISpatialNode* entity) { mEntity = entity; }
IWorldIterator* SceneNode::WorldIterator() const { return mWorldIterator; }

void SceneNode::WorldIterator(IWorldIterator* iterator) {
  if (iterator == mWorldIterator) return;
  LetGoOfIterator();
  mWorldIterator = iterator;
}

void SceneNode::NodeType(SceneNodeType type) { mType = type; }
UString* SceneNode::Name() const { return mName; }
void SceneNode::Name(UString* name) { mName = name; }

void SceneNode::ExpandChild(IWorldIterator* iterator, bool logical) {
  if (!iterator) return;
  iterator->Reset(IWorldIterator::Start{});
  for (ISpatialNode* node = iterator->Next(); node; node = iterator->Next()) {
    if (auto* cell = static_cast<ISpatialCell*>(node->QueryInterface(ISpatialCell::InterfaceID()))) {
      if (logical) {
        // The members take the cell's place, here and in nested cells.
        IWorldIterator* members = cell->WorldIterator();
        ExpandChild(members, logical);
        if (members) members->Release();
      } else {
        MakeChild(*this, SceneNodeType::SpatialCellType, node, ISpatialCell::InterfaceID(), cell->WorldIterator())
            ->FillSpatialCellAttributes();
      }
    }
    if (auto* render = static_cast<ARenderNode*>(node->QueryInterface(ARenderNode::InterfaceID()))) {
      IWorldIterator* below = node->WorldIterator();
      SceneNode* child = MakeChild(*this, SceneNodeType::RenderNodeType, node, render->TypeID(), below);
      child->FillRenderNodeAttributes();
      if (auto* geometry = static_cast<GeometryNode*>(node->QueryInterface(GeometryNode::InterfaceID())))
        child->FillGeometryNodeSpecificAttributes(geometry);
    }
  }
}

void SceneNode::FillCommonAttributes() {
  if (!mEntity) return;
  double buffer[6];
  const double* box = mEntity->WorldBox(buffer);
  AddRow(*this, L"Name", TextOf(mName));
  AddRow(*this, L"Memory Address", Address(mEntity));
  AddRow(*this, L"World Box", L"");
  AddRow(*this, L"   Max", Format(L"%f, %f, %f", box[3], box[4], box[5]));
  AddRow(*this, L"   Min", Format(L"%f, %f, %f", box[0], box[1], box[2]));
  AddRow(*this, L"IsOriginal", Boolean(mEntity->IsOriginal()));
  AddRow(*this, L"IsCell", Boolean(mEntity->IsCell()));
}

void SceneNode::FillRenderNodeAttributes() {
  if (!mEntity || mType != SceneNodeType::RenderNodeType) return;
  // The render-node view, not the spatial node: in a class that is more than
  // a render node the two need not share an address.
  const auto* render = static_cast<const ARenderNode*>(mEntity->QueryInterface(ARenderNode::InterfaceID()));
  if (!render) return;
  FillCommonAttributes();
  const std::uint32_t flags = render->Flags();
  AddRow(*this, L"Visible", Boolean((flags & 0x1u) == 0));
  AddRow(*this, L"Consolidated", Boolean((flags & 0x10u) != 0));
  AddRow(*this, L"WorldMatrix", Address(render->WorldMatrix()));
  AddRow(*this, L"ClippingPlanes", Address(render->ClippingPlanes()));
}

void SceneNode::FillGeometryNodeSpecificAttributes(GeometryNode* geometry) {
  if (!geometry) return;
  AddRow(*this, L"EffectInstance", Address(geometry->EffectInstance()));
}

void SceneNode::FillSpatialCellAttributes() {
  if (!mEntity || mType != SceneNodeType::SpatialCellType) return;
  // The cell view, not the spatial node: in a class that is more than a cell
  // the two need not share an address.
  const auto* cell = static_cast<const ISpatialCell*>(mEntity->QueryInterface(ISpatialCell::InterfaceID()));
  if (!cell) return;
  FillCommonAttributes();
  AddRow(*this, L"MemberCount", Integer(cell->MemberCount()));
  AddRow(*this, L"TotalMemberCount", Integer(cell->TotalMemberCount()));
  AddRow(*this, L"TotalInteriorCellCount", Integer(cell->TotalInteriorCellCount()));
  AddRow(*this, L"TotalLeafCellCount", Integer(cell->TotalLeafCellCount()));
  AddRow(*this, L"GeometricProbability", Real(cell->GeometricProbability()));
  AddRow(*this, L"TotalProbabilityCost", Real(cell->TotalProbabilityCost()));
  AddRow(*this, L"IsLeaf", Boolean(cell->IsLeaf()));
  AddRow(*this, L"ChildCount", Integer(cell->ChildCount()));
}

void SceneNode::DrawBoundingBox(Qel::Devices::ADrawContext& context) {
  static constexpr float kOpaqueRed[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  double buffer[6];
  const double* box = mEntity->WorldBox(buffer);
  Qel::Devices::Sys::mDrawManager->DrawBox(context, box, nullptr, false, kOpaqueRed);
}

}  // namespace Qel::Utilities
