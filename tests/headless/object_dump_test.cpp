// The JSON dump of objects and components, and reading one field for `expect`.
#include "../../hosts/headless/object_dump.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/visuals.h"

namespace mp {
namespace {

using Json = nlohmann::json;

// A component with one field of every kind the dump prints.
class Holder : public ComponentOf<Holder> {
 public:
  // Field paths such as "Holder.offset" and the "type" entry of the dump use this name.
  static constexpr const char* kTypeName = "Holder";
  int32_t size = 4;
  // Too large for 32 bits, so a dump that narrowed the value would show up.
  int64_t big = 5000000000;
  float speed = 0.1f;
  double exact = 0.25;
  bool open = true;
  std::string label = "Board";
  Color tint{1.0f, 0.5f, 0.25f, 1.0f};
  Color32 tint32{255, 128, 0, 255};
  Vec2 size2{3.0f, 4.0f};
  Vec3 offset{1.0f, -2.0f, 0.5f};
  Quat turn = QuatIdentity();
  std::vector<int32_t> numbers{1, 3, 7};
  std::vector<float> weights{0.5f, 0.1f};
  std::vector<Color> palette{Color::White(), Color::Black()};
  std::vector<std::string> names{"a", "b"};
  GameObject* first = nullptr;
  Transform* nothing = nullptr;
  Text* caption = nullptr;
  std::vector<GameObject*> tiles;
  // The visiting order is the order of the printed fields and of the list in the "no field"
  // message. Tests look for "size, big, speed," and for a comma right after speed, so a new field
  // belongs further down. Plain data goes through Value and pointers go through Ref, which is what
  // turns them into paths.
  void VisitFields(FieldVisitor& v) override {
    v.Value("size", size);
    v.Value("big", big);
    v.Value("speed", speed);
    v.Value("exact", exact);
    v.Value("open", open);
    v.Value("label", label);
    v.Value("tint", tint);
    v.Value("tint32", tint32);
    v.Value("size2", size2);
    v.Value("offset", offset);
    v.Value("turn", turn);
    v.Value("numbers", numbers);
    v.Value("weights", weights);
    v.Value("palette", palette);
    v.Value("names", names);
    v.Ref("first", first);
    v.Ref("nothing", nothing);
    v.Ref("caption", caption);
    v.Ref("tiles", tiles);
  }
};

// A small tree with known placements: Board at x = 10 with two children, of which Tile B is
// inactive and carries the Text. The Holder on Board points at both children, so the tests can
// check paths, null entries and inactive objects together.
struct ObjectDump : ::testing::Test {
  Engine engine{Engine::Options{.seed = 3, .prefs = nullptr}};
  Holder* holder = nullptr;

  void SetUp() override {
    engine.RegisterScene(0, [this](Scene& s) {
      GameObject* board = s.CreateObject("Board");
      board->transform()->localPosition = Vec3(10.0f, 0.0f, 0.0f);
      board->tag = "Board";
      board->layer = 5;
      GameObject* a = s.CreateObject("Tile A", board->transform());
      a->transform()->localPosition = Vec3(1.0f, 2.0f, 3.0f);
      GameObject* b = s.CreateObject("Tile B", board->transform());
      b->SetActive(false);
      Text* text = b->AddComponent<Text>();
      text->text = "7";
      holder = board->AddComponent<Holder>();
      holder->first = a;
      holder->caption = text;
      // The null in the middle has to keep its place in the printed list, so that later entries do
      // not move up.
      holder->tiles = {a, nullptr, b};
    });
    engine.LoadScene(0);
  }
};

// World and local placement must differ here: the parent's 10 plus the local 1 gives x = 11, while
// y and z stay 2 and 3.
TEST_F(ObjectDump, AnObjectDumpParsesBackWithPlacementChildrenAndComponents) {
  GameObject* tile = engine.scene()->Find("Board/Tile A");
  ASSERT_NE(tile, nullptr);
  const std::string line = JsonLine(ObjectToJson(*tile));
  // Readers of the dump take one line per object, so a newline inside it would cut the object in
  // two.
  EXPECT_EQ(line.find('\n'), std::string::npos);
  const Json j = Json::parse(line);
  EXPECT_EQ(j["name"], "Tile A");
  EXPECT_EQ(j["path"], "Board/Tile A");
  EXPECT_EQ(j["activeSelf"], true);
  EXPECT_EQ(j["activeInHierarchy"], true);
  EXPECT_EQ(j["tag"], "Untagged");
  EXPECT_EQ(j["position"], Json::parse("[11,2,3]"));
  EXPECT_EQ(j["localPosition"], Json::parse("[1,2,3]"));
  EXPECT_EQ(j["localScale"], Json::parse("[1,1,1]"));
  EXPECT_EQ(j["eulerAngles"], Json::parse("[0,0,0]"));
  EXPECT_EQ(j["children"], Json::array());
  // The list is empty although the tile has a Transform, because the dump shows that one through
  // the placement entries instead.
  EXPECT_EQ(j["components"], Json::array());

  const Json board = Json::parse(JsonLine(ObjectToJson(*engine.scene()->Find("Board"))));
  EXPECT_EQ(board["layer"], 5);
  EXPECT_EQ(board["tag"], "Board");
  EXPECT_EQ(board["children"], Json::parse(R"(["Tile A","Tile B"])"));
  ASSERT_EQ(board["components"].size(), 1u);
  EXPECT_EQ(board["components"][0]["type"], "Holder");
}

TEST_F(ObjectDump, FieldsPrintAsJsonValuesAndReferencesAsPaths) {
  const std::string line = JsonLine(ComponentToJson(*holder));
  const Json j = Json::parse(line);
  EXPECT_EQ(j["type"], "Holder");
  EXPECT_EQ(j["enabled"], true);
  EXPECT_EQ(j["size"], 4);
  EXPECT_EQ(j["big"], 5000000000);
  // The raw text is searched because parsing would hide the printed form: widened to double, 0.1f
  // would print as 0.10000000149011612.
  EXPECT_NE(line.find("\"speed\":0.1,"), std::string::npos) << "a float prints at its shortest";
  EXPECT_EQ(j["exact"], 0.25);
  EXPECT_EQ(j["open"], true);
  EXPECT_EQ(j["label"], "Board");
  EXPECT_EQ(j["tint"], Json::parse("[1,0.5,0.25,1]"));
  EXPECT_EQ(j["tint32"], Json::parse("[255,128,0,255]"));
  EXPECT_EQ(j["size2"], Json::parse("[3,4]"));
  EXPECT_EQ(j["offset"], Json::parse("[1,-2,0.5]"));
  EXPECT_EQ(j["turn"], Json::parse("[0,0,0,1]")) << "quaternions print x, y, z, w";
  EXPECT_EQ(j["numbers"], Json::parse("[1,3,7]"));
  EXPECT_NE(line.find("\"weights\":[0.5,0.1]"), std::string::npos);
  EXPECT_EQ(j["palette"], Json::parse("[[1,1,1,1],[0,0,0,1]]"));
  EXPECT_EQ(j["names"], Json::parse(R"(["a","b"])"));
  EXPECT_EQ(j["first"], "Board/Tile A");
  EXPECT_TRUE(j["nothing"].is_null());
  EXPECT_EQ(j["caption"], "Board/Tile B") << "a component reference prints its object's path";
  EXPECT_EQ(j["tiles"], Json::parse(R"(["Board/Tile A",null,"Board/Tile B"])"));
}

// A list this long must come out complete and in order, each entry with the full path of its
// object.
TEST_F(ObjectDump, AListOfSixtyFiveThousandReferencesPrintsEveryPathInOrder) {
  Scene& s = *engine.scene();
  GameObject* grid = s.CreateObject("Grid");
  holder->tiles.clear();
  for (int i = 0; i < 65536; ++i)
    holder->tiles.push_back(s.CreateObject("T" + std::to_string(i), grid->transform()));
  const Json j = Json::parse(JsonLine(ComponentToJson(*holder)));
  const Json& tiles = j["tiles"];
  ASSERT_EQ(tiles.size(), 65536u);
  // Steps of 4099 check 16 entries, from index 0 to 61485. The last index is not among them, so it
  // is checked separately below.
  for (size_t i = 0; i < tiles.size(); i += 4099) EXPECT_EQ(tiles[i], "Grid/T" + std::to_string(i));
  EXPECT_EQ(tiles.back(), "Grid/T65535");
  EXPECT_EQ(j["first"], "Board/Tile A") << "fields after the list are still there";
}

// A name without a dot reads the object itself, and "Type.field" reads a component on it. Tile B
// shows that being inactive does not get in the way: its text can be read, and Text.enabled stays
// true because it is the component's own switch.
TEST_F(ObjectDump, ReadingOneFieldGivesObjectAndComponentValues) {
  GameObject& board = *engine.scene()->Find("Board");
  GameObject& tileB = *engine.scene()->Find("Board/Tile B");
  struct Case {
    GameObject* object;
    const char* field;
    const char* json;
  };
  const std::vector<Case> cases = {
      {&board, "name", R"("Board")"},
      {&board, "childCount", "2"},
      {&board, "layer", "5"},
      {&tileB, "activeSelf", "false"},
      {&tileB, "activeInHierarchy", "false"},
      {&tileB, "position", "[10,0,0]"},
      {&tileB, "Text.text", R"("7")"},
      {&tileB, "Text.enabled", "true"},
      {&board, "Holder.offset", "[1,-2,0.5]"},
      {&board, "Holder.tiles", R"(["Board/Tile A",null,"Board/Tile B"])"},
      {&board, "Holder.caption", R"("Board/Tile B")"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    nlohmann::ordered_json value;
    std::string error;
    ASSERT_TRUE(ReadObjectField(*c.object, c.field, value, error)) << error;
    // Both sides go through the plain JSON type, as the value read is of the ordered type. The
    // text "7" must remain a string here and not turn into a number.
    EXPECT_EQ(Json::parse(JsonLine(value)), Json::parse(c.json));
  }
}

// The reason names what was asked for and lists what exists. The driver's expect command prints
// the same wording after the path and field, so a change here also changes its failure lines.
TEST_F(ObjectDump, AMissingComponentOrFieldIsNamedWithWhatThereIs) {
  GameObject& board = *engine.scene()->Find("Board");
  nlohmann::ordered_json value;
  std::string error;
  EXPECT_FALSE(ReadObjectField(board, "Tile.number", value, error));
  EXPECT_EQ(error, "no component Tile (components: Holder)");
  EXPECT_FALSE(ReadObjectField(board, "Holder.colour", value, error));
  EXPECT_NE(error.find("no field \"colour\" in Holder (fields: size, big, speed,"),
            std::string::npos)
      << error;
  EXPECT_FALSE(ReadObjectField(board, "colour", value, error));
  EXPECT_NE(error.find("no object field \"colour\""), std::string::npos) << error;
}

}  // namespace
}  // namespace mp
