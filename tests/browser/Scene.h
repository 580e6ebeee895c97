// Scenes for the browser tests, built from the graphics stand-in's classes:
// render nodes, geometry nodes, spatial cells and plain spatial nodes whose
// world iterators are counted, so that a test can tell how many iterators
// are still held and how many were released.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "QelGraphics/GraphicsModel.h"
#include "browser/SceneNode.h"

namespace BrowserTest {

using Qel::Graphics::SpatialNodeList;
using Qel::Objects::ISpatialNode;
using Qel::Objects::IWorldIterator;

// An iterator over a fixed sequence that counts the iterators alive, those
// released and the restarts.
class CountedIterator : public Qel::Objects::NodeListIterator {
 public:
  static inline int sLive = 0;
  static inline int sReleased = 0;
  static inline int sResets = 0;

  explicit CountedIterator(const SpatialNodeList& nodes) : NodeListIterator(nodes) { ++sLive; }
  ~CountedIterator() override { --sLive; }

  void Reset(const Start& start) override {
    ++sResets;
    EXPECT_EQ(start.mPosition, 0u);
    EXPECT_EQ(start.mFlags, 0);
    NodeListIterator::Reset(start);
  }
  void Release() override {
    ++sReleased;
    NodeListIterator::Release();
  }

  static void ResetCounts() {
    sLive = 0;
    sReleased = 0;
    sResets = 0;
  }
};

inline SpatialNodeList NodeList(std::initializer_list<ISpatialNode*> nodes) {
  SpatialNodeList list;
  for (ISpatialNode* node : nodes) list.Add(node);
  return list;
}

// A node of class Base whose world iterator is counted and hands out the
// nodes given to AddSpatialChild.
template <class Base>
class Counted : public Base {
 public:
  IWorldIterator* WorldIterator() override { return new CountedIterator(this->SpatialChildren()); }
};

using RenderNode = Counted<Qel::Graphics::ARenderNode>;
using GeometryNode = Counted<Qel::Graphics::GeometryNode>;
using Cell = Counted<Qel::Graphics::ISpatialCell>;
using PlainNode = Counted<ISpatialNode>;

// "<0x" and the low 32 bits of the address as eight lower-case hexadecimal
// digits, then ">", written with the C++ streams rather than the formatter
// the library uses.
inline std::wstring AddressText(const void* address) {
  std::wostringstream text;
  text << L"<0x" << std::hex << std::setw(8) << std::setfill(L'0')
       << static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(address)) << L">";
  return text.str();
}

// The scene most tests use, under a plain root node:
//   render node R, then cell C holding geometry node G and render node S.
struct BasicScene {
  PlainNode world;
  RenderNode r;
  Cell c;
  GeometryNode g;
  RenderNode s;

  Qel::Objects::SharedMatrix matrix;
  Qel::Objects::XPlaneSet<float> planes;
  Qel::Devices::EffectInstance effect;

  BasicScene() {
    world.AddSpatialChild(&r);
    world.AddSpatialChild(&c);
    c.AddSpatialChild(&g);
    c.AddSpatialChild(&s);

    r.SetWorldBox(0, 0, 0, 1, 2, 3);
    r.SetFlags(0x11);
    r.SetWorldMatrix(&matrix);
    r.SetClippingPlanes(&planes);
    r.SetOriginal(false);

    c.SetWorldBox(-1.5, -2.25, -3, 4, 5.5, 6.125);
    Qel::Graphics::ISpatialCell::Statistics statistics;
    statistics.mMemberCount = 2;
    statistics.mTotalMemberCount = 7;
    statistics.mTotalInteriorCellCount = 3;
    statistics.mTotalLeafCellCount = 4;
    statistics.mGeometricProbability = 0.25f;
    statistics.mTotalProbabilityCost = 1.5f;
    statistics.mIsLeaf = false;
    statistics.mChildCount = 2;
    c.SetStatistics(statistics);

    g.SetEffectInstance(&effect);
  }
};

// Rows as (name, value) pairs.
using Rows = std::vector<std::pair<std::wstring, std::wstring>>;

// The rows of a list, each followed by its nested rows, as the property list
// shows them.
inline void AddRows(Rows& rows, const Qel::Utilities::SceneNode::AttributeList& list) {
  for (int i = 0; i < list.mCount; ++i) {
    rows.emplace_back(list.mData[i]->mName.ToChars(), list.mData[i]->mValue.ToChars());
    AddRows(rows, list.mData[i]->mSubAttributes);
  }
}

inline Rows RowsOf(Qel::Utilities::SceneNode& node) {
  Rows rows;
  AddRows(rows, node.Attributes());
  return rows;
}

// The rows every node has, then `more`.
inline Rows WithCommonRows(const Qel::Utilities::SceneNode& node, const ISpatialNode& entity, const wchar_t* max,
                           const wchar_t* min, const Rows& more) {
  Rows rows = {{L"Name", node.Name()->Text()},
               {L"Memory Address", AddressText(&entity)},
               {L"World Box", L""},
               {L"   Max", max},
               {L"   Min", min},
               {L"IsOriginal", entity.IsOriginal() ? L"true" : L"false"},
               {L"IsCell", entity.IsCell() ? L"true" : L"false"}};
  rows.insert(rows.end(), more.begin(), more.end());
  return rows;
}

// The rows of the scene's nodes, texts written out by hand.
inline Rows RenderRowsOfR(const Qel::Utilities::SceneNode& node, const BasicScene& scene) {
  return WithCommonRows(node, scene.r, L"1.000000, 2.000000, 3.000000", L"0.000000, 0.000000, 0.000000",
                        {{L"Visible", L"false"},
                         {L"Consolidated", L"true"},
                         {L"WorldMatrix", AddressText(&scene.matrix)},
                         {L"ClippingPlanes", AddressText(&scene.planes)}});
}

inline Rows GeometryRowsOfG(const Qel::Utilities::SceneNode& node, const BasicScene& scene) {
  return WithCommonRows(node, scene.g, L"0.000000, 0.000000, 0.000000", L"0.000000, 0.000000, 0.000000",
                        {{L"Visible", L"true"},
                         {L"Consolidated", L"false"},
                         {L"WorldMatrix", L"<0x00000000>"},
                         {L"ClippingPlanes", L"<0x00000000>"},
                         {L"EffectInstance", AddressText(&scene.effect)}});
}

// A cell's rows: the common ones, then the cell's own with these values.
inline Rows WithCellRows(const Qel::Utilities::SceneNode& node, const ISpatialNode& entity, const wchar_t* max,
                         const wchar_t* min, const std::array<const wchar_t*, 8>& values) {
  static constexpr const wchar_t* kNames[] = {L"MemberCount",          L"TotalMemberCount",
                                              L"TotalInteriorCellCount", L"TotalLeafCellCount",
                                              L"GeometricProbability", L"TotalProbabilityCost",
                                              L"IsLeaf",               L"ChildCount"};
  Rows cellRows;
  for (std::size_t i = 0; i < values.size(); ++i) cellRows.emplace_back(kNames[i], values[i]);
  return WithCommonRows(node, entity, max, min, cellRows);
}

inline Rows CellRowsOfC(const Qel::Utilities::SceneNode& node, const BasicScene& scene) {
  return WithCellRows(node, scene.c, L"4.000000, 5.500000, 6.125000", L"-1.500000, -2.250000, -3.000000",
                      {L"2", L"7", L"3", L"4", L"0.250000", L"1.500000", L"false", L"2"});
}

// What a host does with the nodes that its own ExpandChild calls made below
// `node`: it deletes them and their rows, deepest first, and leaves `node`
// with no child.
inline void DeleteMadeBelow(Qel::Utilities::SceneNode& node) {
  auto& children = node.Children();
  for (int i = 0; i < children.mCount; ++i) {
    Qel::Utilities::SceneNode* child = children.mData[i];
    DeleteMadeBelow(*child);
    auto& rows = child->Attributes();
    for (int j = 0; j < rows.mCount; ++j) delete rows.mData[j];
    rows.mCount = 0;
    delete child;
  }
  children.mCount = 0;
}

// What a thread does with nodes of its own, `rounds` times: a root over a
// scene of plain stand-in nodes (the counted iterators count in statics),
// expanded in either view, a copy that takes a child out and an assignment
// of it, then the deletion of what the expansion made.
inline void MakeNodesOfItsOwn(int rounds) {
  Qel::Objects::ISpatialNode world;
  Qel::Graphics::ARenderNode r;
  Qel::Graphics::ISpatialCell c;
  Qel::Graphics::GeometryNode g;
  world.AddSpatialChild(&r);
  world.AddSpatialChild(&c);
  c.AddSpatialChild(&g);
  for (int round = 0; round < rounds; ++round) {
    Qel::Utilities::SceneNode root(nullptr);
    root.Name(Qel::Objects::Intern(L"World"));
    root.QelEntity(&world);
    root.WorldIterator(world.WorldIterator());
    root.ExpandChild(root.WorldIterator(), round % 2 == 0);
    Qel::Utilities::SceneNode copy(root);
    copy.RemoveChild(copy.Children().mData[0]);
    Qel::Utilities::SceneNode assigned(nullptr);
    assigned = copy;
    DeleteMadeBelow(root);
  }
}

// A host's root over the scene's root node: its name, spatial node and
// iterator.
inline void SetUpRoot(Qel::Utilities::SceneNode& root, BasicScene& scene) {
  root.Name(Qel::Objects::Intern(L"World"));
  root.QelEntity(&scene.world);
  root.WorldIterator(scene.world.WorldIterator());
}

}  // namespace BrowserTest
