// Tables: row counts, row and cell positions and the table's presentation attributes.
#include <gtest/gtest.h>

#include <string>

#include "content/content_page.h"

namespace tessivane::testing {
namespace {

// The same expected Clipping Parent value as in the content tests, here for a table placed
// straight in the body.
const std::string kHostId = "4100:XUL:tabbrowser:#";
// An empty Supported Control Commands record, written twice in a full object.
const std::string kNoCommands = Prop("Supported Control Commands", "STRING", "", true);

// Pins the whole table object. Attribute records come in byte order of their names as written,
// then the row count. The presentation values are copied from the attributes without trimming or
// parsing.
TEST(Tables, TableIsWrittenExactlyWithRowsTitleAndAttributesAsWritten) {
  ContentPage page;
  // The screen rectangle is the box shifted by (100, 250): 10, 10, 300, 100 becomes 110, 260, 410,
  // 360. BORDER in upper case still feeds the Border record, and cellPadding keeps its leading
  // space.
  SceneNode table = page.body.Add("table").Id("prices").Attr("BORDER", "1").Attr("cellPadding", " 4px")
                        .Attr("title", "Prices").Box(10, 10, 300, 100);
  table.Add("thead").Add("tr").Add("th").AddText("Item");
  SceneNode tbody = table.Add("tbody");
  tbody.Add("tr").Add("td").AddText("Tea");
  // A table inside a cell: its rows belong to it alone.
  SceneNode inner = tbody.Add("tr").Add("td").Add("table").Id("inner").Box(20, 60, 100, 40);
  inner.Add("tbody").Add("tr");
  // The inner table counts this direct row and its body's row, 2 in all. Absent attributes give
  // empty presentation records.
  inner.Add("tr");
  page.Capture();

  EXPECT_EQ(page.Object("prices"),
            "<OBJECT><ID>4100:HTML:TABLE:#</ID><TYPE>HTMLTable</TYPE><HIDDEN>FALSE</HIDDEN><PROPERTIES>" +
                Prop("Subtype", "STRING", "HTMLTable") + kNoCommands + Prop("Visible", "BOOL", "TRUE") +
                RectProp("Screen Relative Rectangle", 110, 260, 410, 360) + Prop("Tag Name", "STRING", "TABLE") +
                Prop("Tag Id", "STRING", "prices") + Prop("Document Relative Left Coordinate", "INT", "10") +
                Prop("Document Relative Top Coordinate", "INT", "10") +
                Prop("Element Path", "STRING", "table[@id=&apos;prices&apos;]") +
                Prop("Full Element Path", "STRING", "html[1]/body[1]/table[1]") + kNoCommands +
                Prop("Clipping Parent", "STRING", kHostId, true) +
                Prop("Z-Index", "INT", "0", true) + Prop("[BORDER]", "STRING", "1") +
                Prop("[cellPadding]", "STRING", " 4px") + Prop("[id]", "STRING", "prices") +
                Prop("[title]", "STRING", "Prices") + Prop("Number of Rows", "INT", "3") +
                Prop("Title", "STRING", "Prices") + Prop("Border", "STRING", "1") +
                Prop("Cell Spacing", "STRING", "") + Prop("Cell Padding", "STRING", " 4px") + "</PROPERTIES>");
  EXPECT_EQ(page.Own("inner", Prop("[id]", "STRING", "inner")),
            Prop("Number of Rows", "INT", "2") + Prop("Title", "STRING", "") + Prop("Border", "STRING", "") +
                Prop("Cell Spacing", "STRING", "") + Prop("Cell Padding", "STRING", "") + "</PROPERTIES>");
  // No references on the browser's objects are expected to be outstanding once the capture is
  // done.
  EXPECT_EQ(page.run->capture.Browser().OutstandingReferences(), 0);
}

TEST(Tables, SectionsCountTheirRowsHidden) {
  ContentPage page;
  SceneNode table = page.body.Add("table").Box(10, 10, 300, 100);
  SceneNode head = table.Add("thead").Id("head");
  head.Add("tr");
  SceneNode tbody = table.Add("tbody").Id("rows");
  tbody.Add("tr");
  // A text node between rows is not a row, so the body counts 3.
  tbody.AddText(" ");
  tbody.Add("tr");
  tbody.Add("tr").Add("td").Add("table").Add("tr");  // nested deeper: not this section's
  // An empty foot still gets an object, with 0 rows.
  table.Add("tfoot").Id("foot");
  page.Capture();

  struct Case {
    const char* id;
    const char* type;
    const char* rows;
  } cases[] = {{"head", "THEAD", "1"}, {"rows", "TBODY", "3"}, {"foot", "TFOOT", "0"}};
  for (const Case& c : cases) {
    std::string object = page.Object(c.id);
    // Row groups are always made, hidden, and keep the plain subtype.
    EXPECT_EQ(object.rfind(std::string("<OBJECT><ID>4100:HTML:") + c.type +
                               ":#</ID><TYPE>HTMLElement</TYPE><HIDDEN>TRUE</HIDDEN><PROPERTIES>" +
                               Prop("Subtype", "STRING", "HTMLElement"),
                           0),
              0u)
        << object;
    // The row count is the only record after [id].
    EXPECT_EQ(page.Own(c.id, Prop("[id]", "STRING", c.id)),
              Prop("Number of Rows", "INT", c.rows, true) + "</PROPERTIES>")
        << c.id;
  }
}

TEST(Tables, RowIndexCountsRowsOfTheTableInDocumentOrder) {
  ContentPage page;
  // Adds a row with the given id under parent; the cases below expect each table's rows to be
  // numbered from 0.
  auto row = [](SceneNode parent, const std::string& id) {
    // Rows are made when something forces them: here their positioning.
    return parent.Add("tr").Id(id).Style("position", "relative").Box(0, 0, 10, 10);
  };
  // Head before body before foot.
  SceneNode a = page.body.Add("table");
  row(a.Add("thead"), "a-head");
  SceneNode aBody = a.Add("tbody");
  // The body rows follow the head row at 1 and 2, and the foot row comes last at 3.
  row(aBody, "a-body1");
  row(aBody, "a-body2");
  row(a.Add("tfoot"), "a-foot");
  // A foot written before the body counts first.
  SceneNode b = page.body.Add("table");
  row(b.Add("tfoot"), "b-foot");
  row(b.Add("tbody"), "b-body");
  // Rows straight in the table and rows of a body share one count.
  SceneNode c = page.body.Add("table");
  row(c, "c-direct1");
  // The newline text between rows takes no index.
  c.AddText("\n");
  row(c.Add("tbody"), "c-body");
  // A direct row after the body continues the same count at 2.
  row(c, "c-direct2");
  // No table two levels up.
  row(page.body.Add("div").Add("tbody"), "orphan");
  // A row under a plain div also has no table and gets index 0.
  row(page.body.Add("div"), "loose");
  page.Capture();

  struct Case {
    const char* id;
    const char* index;
  } cases[] = {{"a-head", "0"}, {"a-body1", "1"}, {"a-body2", "2"}, {"a-foot", "3"},
               {"b-foot", "0"}, {"b-body", "1"},  {"c-direct1", "0"}, {"c-body", "1"},
               {"c-direct2", "2"}, {"orphan", "0"}, {"loose", "0"}};
  for (const Case& c : cases) {
    // Row Index is the only record after [id].
    EXPECT_EQ(page.Own(c.id, Prop("[id]", "STRING", c.id)),
              Prop("Row Index", "INT", c.index, true) + "</PROPERTIES>")
        << c.id;
  }
}

TEST(Tables, CellsWriteTheirIndexInTheRow) {
  ContentPage page;
  SceneNode tr = page.body.Add("table").Add("tbody").Add("tr");
  // th and td share one count: c0, c1 and c2 get 0, 1 and 2.
  tr.Add("th").Id("c0").Style("position", "relative").Box(0, 0, 10, 10);
  tr.Add("td").Id("c1").Style("position", "relative").Box(10, 0, 10, 10);
  tr.Add("td").Id("c2").Style("position", "relative").Box(20, 0, 10, 10);
  page.Capture();

  const char* types[] = {"TH", "TD", "TD"};
  for (int i = 0; i < 3; ++i) {
    std::string id = "c" + std::to_string(i);
    std::string object = page.Object(id);
    // Cells, like row groups, are written hidden.
    EXPECT_EQ(object.rfind(std::string("<OBJECT><ID>4100:HTML:") + types[i] +
                               ":#</ID><TYPE>HTMLElement</TYPE><HIDDEN>TRUE</HIDDEN>",
                           0),
              0u)
        << object;
    EXPECT_EQ(page.Own(id, Prop("[id]", "STRING", id)), Prop("Cell Index", "INT", std::to_string(i), true) +
                                                             "</PROPERTIES>");
  }
}

}  // namespace
}  // namespace tessivane::testing
