// The type graph of RecordMemory: its exact text, and Graphviz's dot, a real
// client, rendering it.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "recorder/RecordMemory.h"
#include "support/TempFolder.h"

using Qel::Utilities::RecordMemory;

namespace {

const std::string kHeader = "digraph \"Type Graph\" {\r\nrankdir=LR;\r\nnode [shape=record];\r\n";

std::string Graph(const RecordMemory& r) { return r.GetResultGraph().GetBuffer(); }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t end = text.find("\r\n", start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

bool StartsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The node names in the order their nodes are written.
std::vector<std::string> NodeOrder(const std::string& graph) {
  std::vector<std::string> names;
  for (const std::string& line : Lines(graph)) {
    const std::size_t end = line.find("\" [shape=record");
    if (StartsWith(line, "\t\"") && end != std::string::npos) names.push_back(line.substr(2, end - 2));
  }
  return names;
}

// The edge lines that leave the node of an (escaped) name, in order.
std::vector<std::string> EdgesFrom(const std::string& graph, const std::string& name) {
  std::vector<std::string> edges;
  for (const std::string& line : Lines(graph)) {
    if (StartsWith(line, "\t\"" + name + "\":f")) edges.push_back(line);
  }
  return edges;
}

std::string NodeLine(const std::string& graph, const std::string& name) {
  for (const std::string& line : Lines(graph)) {
    if (StartsWith(line, "\t\"" + name + "\" [")) return line;
  }
  return "";
}

std::string Node(const std::string& name, const std::string& hue, const std::string& ports, const std::string& totals) {
  return "\t\"" + name + "\" [shape=record,style=filled,fillcolor=\"" + hue + " 0.400 1.000\",label=\"{<f0> " +
         name + "|{" + ports + "}}|{" + totals + "}\"];";
}

// Types of one object each, of the given bytes, and the hue and totals
// their nodes must show.
struct SingleObjectNode {
  const char* name;
  std::uint64_t bytes;
  const char* hue;
  const char* totals;
};

void ExpectSingleObjectNodes(std::initializer_list<SingleObjectNode> types) {
  RecordMemory r;
  for (const SingleObjectNode& t : types) r.RecordObject(t.name, t.name, t.bytes, 1, true);
  const std::string graph = Graph(r);
  for (const SingleObjectNode& t : types) {
    EXPECT_EQ(NodeLine(graph, t.name), Node(t.name, t.hue, "", t.totals));
  }
}

TEST(GraphTest, EmptyRecorderGivesTheHeaderAndTheClosingBrace) {
  RecordMemory r;
  EXPECT_EQ(Graph(r), kHeader + "}\r\n");
}

TEST(GraphTest, SingleTypeIsRedWithAnEmptyNestedRecord) {
  RecordMemory r;
  r.RecordObject("T", "T", 100, 4, true);
  EXPECT_EQ(Graph(r), kHeader + Node("T", "0.000", "", "100|1|1|100") + "\r\n}\r\n");
}

TEST(GraphTest, HeatRunsFromRedForTheLargestToBlueForNone) {
  // Expected hues: 2 (1 - ln(b + 1) / ln(1001)) / 3, by hand: ln 32 = 3.465736,
  // ln 1001 = 6.908755, so 31 bytes give 0.332.
  ExpectSingleObjectNodes({
      {"Empty", 0, "0.667", "0|1|1|0"},
      {"Full", 1000, "0.000", "1000|1|1|1000"},
      {"Half", 31, "0.332", "31|1|1|31"},
  });
}

TEST(GraphTest, AveragesAreRoundedToTwoDecimals) {
  // Expected: the quotient rounded half up to hundredths, printed by %g
  // (worked out with Python's math.floor and '%g').
  const struct {
    const char* name;
    int objects;
    std::uint64_t bytes;
    const char* totals;
  } cases[] = {
      {"Thirds", 3, 10, "10|3|3|3.33"},
      {"TwoThirds", 3, 2, "2|3|3|0.67"},
      {"Eighth", 8, 1, "1|8|8|0.13"},
      {"Quarters", 4, 7, "7|4|4|1.75"},
      {"Millions", 2, 2469135, "2469135|2|2|1.23457e+06"},  // six significant digits, as %g gives
  };
  RecordMemory r;
  r.RecordObject("Largest", "Largest", 100, 1, true);
  for (const auto& c : cases) {
    for (int i = 0; i < c.objects; ++i) r.RecordObject(c.name, c.name, i == 0 ? c.bytes : 0, 1, true);
  }
  const std::string graph = Graph(r);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string line = NodeLine(graph, c.name);
    const std::string tail = "}}|{" + std::string(c.totals) + "}\"];";
    EXPECT_TRUE(line.size() >= tail.size() && line.compare(line.size() - tail.size(), tail.size(), tail) == 0)
        << line;
  }
}

TEST(GraphTest, ByteCountsFromTwoToThe63AreUnsignedInHuesAndSignedInTotals) {
  // Hues by hand from 2 (1 - ln(b + 1) / ln(2^63 + 1)) / 3 (Python): 1000
  // bytes give 0.561, 1 byte 0.656. The totals print with %lld, so 2^63 shows
  // as the least 64-bit number; the average per object is a double.
  ExpectSingleObjectNodes({
      {"Huge", std::uint64_t{1} << 63, "0.000", "-9223372036854775808|1|1|9.22337e+18"},
      {"Small", 1000, "0.561", "1000|1|1|1000"},
      {"Byte", 1, "0.656", "1|1|1|1"},
      {"None", 0, "0.667", "0|1|1|0"},
  });
}

TEST(GraphTest, TypesWithoutBytesOrObjectsPrintValidNumbers) {
  RecordMemory r;
  r.RecordObject("Seen", "Seen", 50, 1, false);  // only repeated visits: no objects
  r.RecordObject("Seen", "Seen", 50, 1, false);
  r.Push("Pushed");  // pushed but never recorded, yet it has a child
  r.RecordObject("Leaf", "Leaf", 0, 1, true);
  r.Pop();
  const std::string graph = Graph(r);
  // Every type has 0 bytes: all are blue; averages over no objects print 0.
  EXPECT_EQ(NodeLine(graph, "Seen"), Node("Seen", "0.667", "", "0|0|2|0"));
  EXPECT_EQ(NodeLine(graph, "Pushed"), Node("Pushed", "0.667", "<f1> 0", "0|0|0|0"));
  EXPECT_EQ(NodeLine(graph, "Leaf"), Node("Leaf", "0.667", "", "0|1|1|0"));
  for (const char* bad : {"inf", "nan", "INF", "NAN"}) EXPECT_EQ(graph.find(bad), std::string::npos) << bad;
}

TEST(GraphTest, ARecordThatCouldNotBeCreatedIsANodeWithoutPorts) {
  RecordMemory r;
  r.RecordObject("Kept", "Kept", 10, 1, true);
  r.mTypes.FindOrInsert("Broken", nullptr);  // what the map keeps when new TypeData raised
  const std::string graph = Graph(r);
  EXPECT_EQ(NodeLine(graph, "Broken"), Node("Broken", "0.667", "", "0|0|0|0"));
  EXPECT_TRUE(EdgesFrom(graph, "Broken").empty());
}

TEST(GraphTest, PortsShowReferencesPerObjectToTwoDecimals) {
  // The child map iterates by bucket: "C" hashes to 100 (bucket 18 of 41),
  // "D" to 101 (bucket 19), so C is port f1 and D is f2.
  RecordMemory r;
  for (int i = 0; i < 3; ++i) r.RecordObject("P", "P", 30, 1, true);
  r.Push("P");
  for (int i = 0; i < 4; ++i) r.RecordObject("C", "C", 1, 1, i == 0);  // 4 / 3 objects
  for (int i = 0; i < 6; ++i) r.RecordObject("D", "D", 2, 1, true);    // 6 / 3 objects
  r.Pop();
  const std::string graph = Graph(r);
  EXPECT_EQ(NodeLine(graph, "P"), Node("P", "0.000", "<f1> 1.33|<f2> 2", "90|3|3|30"));
  EXPECT_EQ(EdgesFrom(graph, "P"), (std::vector<std::string>{
                                       "\t\"P\":f1 -> \"C\":f0 [color=\"#0000ff\"];",
                                       "\t\"P\":f2 -> \"D\":f0 [color=\"#00ff00\"];",
                                   }));
}

TEST(GraphTest, EdgeColoursCycleThroughEighteenAndRepeat) {
  // The palette's table of 18 colours, then k = 18 starts it again.
  const char* palette[] = {"#0000ff", "#00ff00", "#ff0000", "#00bfbf", "#bf00bf", "#bfbf00", "#0000aa",
                           "#00aa00", "#aa0000", "#007f7f", "#7f007f", "#7f7f00", "#000055", "#005500",
                           "#550000", "#003f3f", "#3f003f", "#3f3f00", "#0000ff"};
  std::vector<std::string> children;
  for (int i = 0; i < 19; ++i) children.push_back("Child" + std::to_string(i));
  RecordMemory r;
  r.RecordObject("Hub", "Hub", 1, 1, true);
  r.Push("Hub");
  for (const std::string& child : children) r.RecordObject(child.c_str(), child.c_str(), 1, 1, true);
  r.Pop();

  const std::vector<std::string> edges = EdgesFrom(Graph(r), "Hub");
  ASSERT_EQ(edges.size(), 19u);
  for (int k = 0; k < 19; ++k) {
    SCOPED_TRACE("k = " + std::to_string(k));
    EXPECT_TRUE(StartsWith(edges[k], "\t\"Hub\":f" + std::to_string(k + 1) + " -> \"Child")) << edges[k];
    EXPECT_NE(edges[k].find(std::string("[color=\"") + palette[k] + "\"];"), std::string::npos) << edges[k];
  }
}

TEST(GraphTest, AnglesAndCommasAreEscapedWhereverTheNameStands) {
  const char* name = "Map<int, Pair<a,b> >";
  const std::string escaped = "Map\\<int,\\l Pair\\<a,\\lb\\> \\>";
  RecordMemory r;
  r.RecordObject(name, name, 8, 1, true);
  r.Push(name);
  r.RecordObject(name, name, 8, 1, false);  // a reference to its own type
  r.Pop();
  const std::string graph = Graph(r);
  EXPECT_EQ(NodeLine(graph, escaped), Node(escaped, "0.000", "<f1> 1", "8|1|2|8"));
  EXPECT_EQ(EdgesFrom(graph, escaped),
            std::vector<std::string>{"\t\"" + escaped + "\":f1 -> \"" + escaped + "\":f0 [color=\"#0000ff\"];"});
  EXPECT_EQ(graph.find(name), std::string::npos);  // never unescaped
}

// Names as g++ spells them inside lambdas and unnamed classes, and names
// with every other character that a record label or a quoted string treats
// as its own; each with its form in the graph text.
const struct {
  const char* name;
  const char* escaped;
} kSpecialNames[] = {
    {"main::{lambda()#1}::operator()() const::Inner", "main::\\{lambda()#1\\}::operator()() const::Inner"},
    {"{unnamed type#1}", "\\{unnamed type#1\\}"},
    {"Quoted<\"text\">", "Quoted\\<\\\"text\\\"\\>"},
    {"Tail\\", "Tail\\\\"},
    {"Back\\slash\\N\\l", "Back\\\\slash\\\\N\\\\l"},
    {"Pipe|Field", "Pipe\\|Field"},
    {"Odd<{\"|\\}>, operator&&(-1)", "Odd\\<\\{\\\"\\|\\\\\\}\\>,\\l operator&&(-1)"},
};

TEST(GraphTest, BracesBarsQuotesAndBackslashesAreEscapedWhereverTheNameStands) {
  for (const auto& c : kSpecialNames) {
    SCOPED_TRACE(c.name);
    RecordMemory r;
    r.RecordObject(c.name, c.name, 8, 1, true);
    r.Push(c.name);
    r.RecordObject(c.name, c.name, 8, 1, false);  // a reference to its own type
    r.Pop();
    const std::string graph = Graph(r);
    const std::string escaped = c.escaped;
    EXPECT_EQ(NodeLine(graph, escaped), Node(escaped, "0.000", "<f1> 1", "8|1|2|8"));
    EXPECT_EQ(EdgesFrom(graph, escaped),
              std::vector<std::string>{"\t\"" + escaped + "\":f1 -> \"" + escaped + "\":f0 [color=\"#0000ff\"];"});
  }
}

TEST(GraphTest, LowestRankFirstThenNamesInDescendingByteOrder) {
  RecordMemory r;
  r.RecordObject("Alpha", "Alpha", 1, 1, true);
  r.RecordObject("Zed", "Zed", 1, 1, true);
  r.RecordObject("\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9", 1, 1, true);  // bytes above 0x7f compare high
  r.Push("beta");
  r.Push("gamma");
  r.RecordObject("Deep", "Deep", 1, 1, true);  // rank 2
  r.Pop();
  r.RecordObject("Mid", "Mid", 1, 1, true);  // rank 1
  r.Pop();
  EXPECT_EQ(NodeOrder(Graph(r)),
            (std::vector<std::string>{"\xC3\xA9t\xC3\xA9", "gamma", "beta", "Zed", "Alpha", "Mid", "Deep"}));
}

TEST(GraphTest, NamesLongerThanTheBuffersArePrintedWhole) {
  std::string name = "Long<";
  for (int i = 0; i < 3000; ++i) name += "T,";  // escapes to well past 4096 bytes
  name += "T>";
  std::string escaped = "Long\\<";
  for (int i = 0; i < 3000; ++i) escaped += "T,\\l";
  escaped += "T\\>";
  RecordMemory r;
  r.RecordObject("Root", "Root", 2, 1, true);
  r.Push("Root");
  r.RecordObject(name.c_str(), name.c_str(), 1, 1, true);
  r.Pop();
  const std::string graph = Graph(r);
  EXPECT_EQ(NodeLine(graph, escaped), Node(escaped, "0.246", "", "1|1|1|1"));
  EXPECT_EQ(EdgesFrom(graph, "Root"),
            std::vector<std::string>{"\t\"Root\":f1 -> \"" + escaped + "\":f0 [color=\"#0000ff\"];"});
}

// dot from PATH, or empty.
std::string FindOnPath(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "";
  for (std::size_t start = 0; start <= folders.size();) {
    std::size_t end = folders.find(':', start);
    if (end == std::string::npos) end = folders.size();
    const std::string candidate = folders.substr(start, end - start) + "/" + program;
    if (end > start && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return "";
}

int CountOf(const std::string& text, const std::string& piece) {
  int n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// Runs dot on a graph and answers the SVG it drew; dot's complaints fail the test.
std::string RenderSvg(const std::string& graph) {
  const std::string dot = FindOnPath("dot");
  EXPECT_FALSE(dot.empty()) << "Graphviz dot is not on PATH: install the Debian package graphviz (scripts/deps.sh)";
  QduTest::TempFolder folder("qdu-graph");
  const auto input = folder / "types.dot";
  const auto output = folder / "types.svg";
  const auto errors = folder / "dot.err";
  { std::ofstream(input, std::ios::binary) << graph; }
  const std::string command = "'" + dot + "' -Tsvg '" + input.string() + "' -o '" + output.string() + "' 2>'" +
                              errors.string() + "'";
  const int status = std::system(command.c_str());
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << command << "\n" << QduTest::ReadBytes(errors);
  EXPECT_EQ(QduTest::ReadBytes(errors), "");
  return QduTest::ReadBytes(output);
}

TEST(GraphTest, DotRendersTheGraphToSvgWithoutWarnings) {
  const char* world = "Qel::Graphics::World";
  const char* node = "Qel::Graphics::RenderNode";
  const char* list =
      "Qel::Objects::_ArrayList<Qel::Graphics::RenderNode*, Qel::Objects::NoLifetime<Qel::Graphics::RenderNode*> >";
  const char* effect = "Qel::Devices::AFXEffect";
  const char* marker = "Qel::Utilities::Marker";
  const char* pending = "Qel::Objects::_Stack<int, Qel::Objects::NoLifetime<int> >";
  std::vector<std::string> fanOut;
  for (int i = 0; i < 20; ++i) fanOut.push_back("Qel::Text::Glyph<" + std::to_string(i) + ", char>");

  RecordMemory r;
  r.RecordObject(world, world, 400, 0, true);
  r.Push(world);
  r.RecordObject(list, list, 48, 8, true);
  r.Push(list);
  for (int i = 0; i < 3; ++i) r.RecordObject(node, node, 120, 0, true);
  r.Push(node);
  r.RecordObject("Qel::vec3<float>*", "Qel::vec3<float>*", 36, 12, true);
  r.RecordObject(effect, "Qel::Devices::AEffect", 0, 0, false);  // repeated visits only: no objects
  r.RecordObject(effect, effect, 0, 0, false);
  r.Pop();
  r.Pop();
  r.RecordObject(marker, marker, 0, 0, true);  // an object without bytes
  r.Push(pending);                             // pushed, never recorded
  r.RecordObject("int*", "int*", 0, 4, true);
  r.Pop();
  r.Push(marker);
  for (const std::string& glyph : fanOut) r.RecordObject(glyph.c_str(), glyph.c_str(), 16, 0, true);
  r.Pop();
  r.Pop();
  r.mTypes.FindOrInsert("Broken", nullptr);

  int edgeCount = 0;
  for (auto types = r.mTypes.GetIterator(); types.Next();) {
    if (types.Current().mValue) edgeCount += types.Current().mValue->mChildCounts.mCount;
  }
  ASSERT_GT(edgeCount, 25);

  const std::string svg = RenderSvg(Graph(r));
  EXPECT_NE(svg.find("<svg"), std::string::npos);
  EXPECT_NE(svg.find("<title>Type Graph</title>"), std::string::npos);
  EXPECT_EQ(CountOf(svg, "class=\"node\""), r.mTypes.mCount);
  EXPECT_EQ(CountOf(svg, "class=\"edge\""), edgeCount);
}

// What dot drew for one node of an SVG rendering: its name (the node id) and
// the texts of its fields in order, entities decoded, and how many lines
// separate its fields.
struct SvgNode {
  std::string title;
  std::vector<std::string> texts;
  int separators = 0;
};

std::string DecodeXml(const std::string& text) {
  std::string decoded;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t end = text[i] == '&' ? text.find(';', i) : std::string::npos;
    if (end == std::string::npos) {
      decoded += text[i];
      continue;
    }
    const std::string entity = text.substr(i + 1, end - i - 1);
    if (entity == "lt") decoded += '<';
    else if (entity == "gt") decoded += '>';
    else if (entity == "amp") decoded += '&';
    else if (entity == "quot") decoded += '"';
    else if (entity == "apos") decoded += '\'';
    else if (entity.size() > 2 && entity[0] == '#' && entity[1] == 'x') decoded += char(std::stoi(entity.substr(2), nullptr, 16));
    else if (entity.size() > 1 && entity[0] == '#') decoded += char(std::stoi(entity.substr(1)));
    else decoded += "&" + entity + ";";
    i = end;
  }
  return decoded;
}

// The text between the first `open` at or after `from` (through the end of
// its tag) and the next `close`; `from` moves past it. Empty and npos when
// there is none.
std::string Element(const std::string& svg, const std::string& open, const std::string& close, std::size_t& from) {
  std::size_t start = svg.find(open, from);
  if (start != std::string::npos) start = svg.find('>', start);
  const std::size_t end = start == std::string::npos ? std::string::npos : svg.find(close, start);
  if (end == std::string::npos) {
    from = std::string::npos;
    return "";
  }
  from = end + close.size();
  return svg.substr(start + 1, end - start - 1);
}

std::vector<SvgNode> SvgNodes(const std::string& svg) {
  std::vector<SvgNode> nodes;
  for (std::size_t at = 0; at != std::string::npos;) {
    const std::string group = Element(svg, "<g id=\"node", "</g>", at);
    if (at == std::string::npos) break;
    SvgNode node;
    std::size_t in = 0;
    node.title = DecodeXml(Element(group, "<title", "</title>", in));
    for (std::size_t t = in; t != std::string::npos;) {
      const std::string text = Element(group, "<text", "</text>", t);
      if (t != std::string::npos) node.texts.push_back(DecodeXml(text));
    }
    node.separators = CountOf(group, "<polyline");
    nodes.push_back(node);
  }
  return nodes;
}

TEST(GraphTest, DotDrawsNamesWithEverySpecialCharacterAsWritten) {
  // Each type has bytes of its own, so that its node can be told by them
  // whatever dot made of its name.
  const int kTypes = sizeof kSpecialNames / sizeof kSpecialNames[0];
  RecordMemory r;
  r.RecordObject("Hub", "Hub", 1000, 1, true);
  r.Push("Hub");
  for (int i = 0; i < kTypes; ++i) r.RecordObject(kSpecialNames[i].name, kSpecialNames[i].name, 10 + i, 1, true);
  r.Pop();
  // Special names at both ends of an edge, and a name that refers to itself.
  const auto special = [](int i) { return kSpecialNames[i].name; };
  r.Push(special(3));  // Tail\ -> Quoted<"text">
  r.RecordObject(special(2), special(2), 8, 1, false);
  r.Pop();
  r.Push(special(5));  // Pipe|Field -> Tail\ and -> Odd<...>
  r.RecordObject(special(3), special(3), 8, 1, false);
  r.RecordObject(special(6), special(6), 8, 1, false);
  r.Pop();
  r.Push(special(1));  // {unnamed type#1} -> itself
  r.RecordObject(special(1), special(1), 8, 1, false);
  r.Pop();

  const std::vector<SvgNode> nodes = SvgNodes(RenderSvg(Graph(r)));
  ASSERT_EQ(static_cast<int>(nodes.size()), r.mTypes.mCount);  // every edge end named a declared node
  for (const SvgNode& node : nodes) {
    // The label: the name (one line per ','), one field per child type (or
    // an empty one), then bytes, objects, references and the average.
    ASSERT_GE(node.texts.size(), 5u);
    const std::string bytes = node.texts[node.texts.size() - 4];
    const char* name = bytes == "1000" ? "Hub" : nullptr;
    const char* escaped = name;
    for (int i = 0; i < kTypes; ++i) {
      if (bytes == std::to_string(10 + i)) name = kSpecialNames[i].name, escaped = kSpecialNames[i].escaped;
    }
    ASSERT_NE(name, nullptr) << "a node of " << bytes << " bytes";
    SCOPED_TRACE(name);
    // The id as dot read it: a quoted string keeps every backslash but the
    // one before '"'.
    std::string id;
    for (const char* p = escaped; *p; ++p) {
      if (!(p[0] == '\\' && p[1] == '"')) id += *p;
    }
    EXPECT_EQ(node.title, id);
    const int children = r.GetTypeData(name)->mChildCounts.mCount;
    const std::size_t ports = children > 0 ? children : 1;
    EXPECT_EQ(node.separators, static_cast<int>(4 + ports));  // no field beyond those
    ASSERT_GE(node.texts.size(), ports + 4);
    std::string drawn;
    for (std::size_t i = 0; i + ports + 4 < node.texts.size(); ++i) drawn += node.texts[i];
    EXPECT_EQ(drawn, name);
  }
}

// dot reads no quoted string longer than about 16 KB: a longer name (deep
// templates), or a label with many ports, still gives a graph that dot draws
// whole, the long names as they were given. The escapes of a name of bars
// begin at odd bytes, so that one begins where a piece could end.
TEST(GraphTest, DotDrawsNamesAndLabelsLongerThanItsStringLimit) {
  const std::string longName = "Long<" + std::string(20000, 'x') + ">";
  const std::string escapes = "Bar" + std::string(12000, '|');
  std::vector<std::string> fanOut;
  for (int i = 0; i < 2500; ++i) fanOut.push_back("G<" + std::to_string(i) + ">");
  RecordMemory r;
  r.RecordObject("Hub", "Hub", 1000, 1, true);
  r.Push("Hub");
  for (const std::string& child : fanOut) r.RecordObject(child.c_str(), child.c_str(), 1, 1, true);
  r.RecordObject(longName.c_str(), longName.c_str(), 2, 1, true);
  r.RecordObject(escapes.c_str(), escapes.c_str(), 3, 1, true);
  r.Pop();
  r.Push(longName.c_str());
  r.RecordObject(escapes.c_str(), escapes.c_str(), 3, 1, false);
  r.Pop();
  const std::string graph = Graph(r);
  ASSERT_GT(NodeLine(graph, "Hub").size(), 16384u);

  const std::vector<SvgNode> nodes = SvgNodes(RenderSvg(graph));
  ASSERT_EQ(static_cast<int>(nodes.size()), r.mTypes.mCount);
  std::set<std::string> titles;
  for (const SvgNode& node : nodes) titles.insert(node.title);
  // The ids as dot reads them: every backslash kept (the names hold no '"').
  const auto id = [](const std::string& name) {
    std::string read;
    for (const char c : name) read += std::strchr("<>|", c) ? std::string("\\") + c : std::string(1, c);
    return read;
  };
  EXPECT_EQ(titles.count(id(longName)), 1u);
  EXPECT_EQ(titles.count(id(escapes)), 1u);
  for (const SvgNode& node : nodes) {
    if (node.title != "Hub") continue;
    EXPECT_EQ(node.separators, static_cast<int>(4 + fanOut.size() + 2));  // a port per referenced type
  }
}

}  // namespace
