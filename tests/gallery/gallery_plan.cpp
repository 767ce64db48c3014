// Gallery pages of the plan chart: a small building schedule with summary works, bars,
// milestones, deadlines and links, its time header in the day, week and month scales,
// the overlays of a work and a link being dragged, the day hint and the cell hint, and
// the text, number and date editors open over their cells.
#include "tests/gallery/gallery.h"

#include <memory>
#include <string>
#include <vector>

#include "components/edits/QV_date_picker.h"
#include "plan/TPlan.h"
#include "platform/vcl/DateUtils.h"
#include "platform/vcl/PopupWindow.h"

namespace {

using namespace QV;

// One task of the schedule: a node of the tree with its work.
struct Task {
  const char16_t* name;
  int begin;
  int end;
  TColor color;
  int kind;
  bool done;
  int earliest_start;
  int deadline;
};

// A picture of the image list's size drawn by `paint` on transparency.
template <typename Paint>
void add_image(TImageList* list, Paint paint) {
  TBitmap bitmap;
  bitmap.SetAlpha(true);
  bitmap.SetSize(list->Width(), list->Height());
  paint(bitmap.Canvas()->Handle());
  list->Add(&bitmap, nullptr);
}

void fill(HDC dc, int l, int t, int r, int b, COLORREF colour) {
  HBRUSH brush = CreateSolidBrush(colour);
  const RECT rect{l, t, r, b};
  FillRect(dc, &rect, brush);
  DeleteObject(brush);
}

// The plan's images: link, pin, checked, unchecked, deadline.
void make_images(TImageList* list) {
  list->SetSize(12, 12);
  add_image(list, [](HDC dc) {  // link: two joined rings
    fill(dc, 0, 3, 12, 9, RGB(40, 90, 180));
    fill(dc, 2, 5, 5, 7, RGB(255, 255, 255));
    fill(dc, 7, 5, 10, 7, RGB(255, 255, 255));
  });
  add_image(list, [](HDC dc) {  // pin: a head on a needle
    fill(dc, 2, 0, 10, 6, RGB(200, 30, 30));
    fill(dc, 5, 6, 7, 12, RGB(60, 60, 60));
  });
  add_image(list, [](HDC dc) {  // checked
    fill(dc, 0, 0, 12, 12, RGB(90, 90, 90));
    fill(dc, 1, 1, 11, 11, RGB(255, 255, 255));
    for (int i = 0; i < 3; ++i) fill(dc, 3 + i, 5 + i, 4 + i, 7 + i, RGB(20, 120, 20));
    for (int i = 0; i < 4; ++i) fill(dc, 6 + i, 6 - i, 7 + i, 8 - i, RGB(20, 120, 20));
  });
  add_image(list, [](HDC dc) {  // unchecked
    fill(dc, 0, 0, 12, 12, RGB(90, 90, 90));
    fill(dc, 1, 1, 11, 11, RGB(255, 255, 255));
  });
  add_image(list, [](HDC dc) {  // deadline: a flag
    fill(dc, 2, 1, 3, 12, RGB(60, 60, 60));
    fill(dc, 3, 1, 10, 6, RGB(230, 60, 30));
  });
}

// A plan chart on a form with the schedule of a small building, its start on Monday
// 2 September 2024.
class Schedule {
 public:
  Schedule() {
    form_.SetClientSize(780, 330);
    form_.SetCaption(u"Plan chart");
    make_images(&images_);
    plan_ = new TPlan(&form_);
    plan_->SetParent(&form_);
    plan_->SetBounds(0, 0, 780, 330);
    plan_->setImages(&images_);
    for (int i = 0; i < 5; ++i) plan_->setImageIndex(i, i);
    TColumns* columns = plan_->Columns();
    columns->Add(u"Lp.", 44, true);
    TColumn* name = columns->Add(u"Zadanie", 140, true);
    name->setDrawTree(true);
    name->editorType = etText;
    columns->Add(u"Dni", 34, true)->editorType = etNumber;
    columns->Add(u"Gotowe", 56, true)->editorType = etBool;
    plan_->setStartDate(EncodeDate(2024, 9, 2));
    plan_->Days().setBegin(-7);
    plan_->Days().setEnd(200);
    plan_->SetDateLabels(EncodeDate(2024, 9, 4), EncodeDate(2024, 9, 25));

    root_ = add(nullptr, {u"Budynek A", 0, 30, kNoWorkColor, 1, false, 0, 0});
    Smp_Node_Ex* ground = add(root_, {u"Stan zerowy", 0, 12, 0x3C8CDC, 1, false, 0, 0});
    add(ground, {u"Wykopy", 0, 4, 0x7AB8E8, 0, true, 0, 0});
    add(ground, {u"Fundamenty", 4, 11, 0x7AB8E8, 0, false, 0, 10});
    add(ground, {u"Odbiór fundamentów", 12, 12, 0, 0, false, 0, 0});
    Smp_Node_Ex* shell = add(root_, {u"Stan surowy", 12, 30, 0x3CA050, 1, false, 0, 0});
    add(shell, {u"Ściany parteru z bloczków silikatowych", 14, 21, 0x80D090, 0, false, 15, 0});
    add(shell, {u"Strop", 21, 26, 0x80D090, 0, false, 0, 0});
    add(shell, {u"Dach", 26, 30, 0x80D090, 0, false, 0, 0});

    plan_->OnGetWorks = [this](TObject*, TRow* row) {
      const Task& task = tasks_[index_of(row->node)];
      TWork work(task.begin, task.end, task.color);
      work.kind = task.kind;
      work.data = row->node;
      work.earliestStart = task.earliest_start;
      work.deadline = task.deadline;
      work.highlighted = task.deadline != 0;
      row->AddWork(work);
    };
    plan_->OnGetLinks = [this](TObject*, TLinks& links) {
      link(links, 2, ltStop, 3, ltStart, 0);
      link(links, 3, ltStop, 4, ltStart, 1);
      link(links, 4, ltStop, 6, ltStart, 2)->showNonWorkingDays = true;
      link(links, 6, ltStop, 7, ltStart, 0);
      link(links, 7, ltStop, 8, ltStart, 0);
    };
    plan_->OnCellSetData = [this](TObject*, TCell& cell) {
      const int index = index_of(cell.row->node);
      const Task& task = tasks_[index];
      switch (cell.column->ID()) {
        case 0:
          cell.value.text = UnicodeString(index + 1);
          cell.textFormat = DT_RIGHT;
          break;
        case 1:
          cell.value.text = task.name;
          if (task.kind == 1) cell.fontStyle = fsBold;
          cell.textFormat = DT_SINGLELINE | DT_END_ELLIPSIS;
          break;
        case 2:
          cell.value.text = UnicodeString(task.end - task.begin);
          cell.textFormat = DT_RIGHT;
          if (task.kind == 1) cell.drawOptions |= cellOption(cdDisabled);
          break;
        case 3:
          cell.value.checked = task.done;
          break;
        default:  // the start date, in the column that the editors page adds
          cell.value.text = DateToStr(plan_->StartDate().Val + task.begin);
          cell.textFormat = DT_RIGHT;
          break;
      }
    };
    plan_->setRoot(root_);
    form_.Show();
  }

  TForm& form() { return form_; }
  TPlan* plan() { return plan_; }
  TRow* row(int index) { return plan_->Rows()[index]; }

 private:
  Smp_Node_Ex* add(Smp_Node_Ex* parent, const Task& task) {
    auto* node = new Smp_Node_Ex(reinterpret_cast<void*>(static_cast<std::intptr_t>(tasks_.size())));
    node->set_expanded(true);
    tasks_.push_back(task);
    if (parent == nullptr) {
      owned_.reset(node);
    } else {
      parent->add_last_child(node);
    }
    return node;
  }
  int index_of(const Smp_Node_Ex* node) const { return static_cast<int>(reinterpret_cast<std::intptr_t>(node->data)); }
  Smp_Node_Ex* node_of(int index) {
    for (Smp_Node* n = root_; n != nullptr; n = n->get_next())
      if (index_of(static_cast<Smp_Node_Ex*>(n)) == index) return static_cast<Smp_Node_Ex*>(n);
    return nullptr;
  }
  TLink* link(TLinks& links, int from, TLinkType from_end, int to, TLinkType to_end, int lag) {
    auto* link = new TLink(node_of(from), node_of(to));
    link->start.type = from_end;
    link->stop.type = to_end;
    link->start.day = from_end == ltStop ? tasks_[from].end : tasks_[from].begin;
    link->stop.day = to_end == ltStop ? tasks_[to].end : tasks_[to].begin;
    link->lag = link->stop.day - link->start.day - lag;
    return links.Add(link);
  }

  TForm form_{nullptr};
  TImageList images_{nullptr};
  TPlan* plan_ = nullptr;
  std::vector<Task> tasks_;
  std::unique_ptr<Smp_Node_Ex> owned_;
  Smp_Node_Ex* root_ = nullptr;
};

void plan_days() {
  Schedule schedule;
  TPlan* plan = schedule.plan();
  plan->SelectCell(schedule.row(3), plan->Columns()->getItem(1));
  plan->SelectWork(&schedule.row(4)->works.front());
  plan->setBillingPeriod(true);
  gallery::save(&schedule.form(), "plan_days", true);
}

void plan_weeks_and_months() {
  Schedule schedule;
  TPlan* plan = schedule.plan();
  plan->Days().setWidth(24);
  plan->Days().setViewType(vtWeeks);
  gallery::save(&schedule.form(), "plan_weeks", true);
  plan->Days().setWidth(30);
  plan->Days().setViewType(vtMonths);
  gallery::save(&schedule.form(), "plan_months", true);
  plan->setWithoutDate(true);
  plan->Days().setViewType(vtWeeks);
  plan->Days().setWidth(40);
  gallery::save(&schedule.form(), "plan_weeks_relative", true);
}

void plan_drags() {
  Schedule schedule;
  TPlan* plan = schedule.plan();
  // The foundations dragged three days on: the bar's outline and the shift follow the
  // mouse over the last picture.
  TWork* foundations = &schedule.row(3)->works.front();
  const int y = schedule.row(3)->getTop() + 12;
  const int x = plan->DayToPixel(foundations->begin) + 20;
  vcl_test::mouse_down(plan, x, y);
  vcl_test::move(plan, x + 3 * plan->Days().width, y);
  gallery::save(&schedule.form(), "plan_drag_work", true);
  vcl_test::type(&schedule.form(), u"\x1b");
  vcl_test::mouse_up(plan, x + 3 * plan->Days().width, y);
  // A link drawn from the end of the foundations, which are current now, to the start of
  // the walls; the arrow snaps to the handle.
  vcl_test::mouse_down(plan, plan->DayToPixel(foundations->end), y);
  TWork* walls = &schedule.row(6)->works.front();
  const int walls_y = schedule.row(6)->getTop() + 12;
  vcl_test::move(plan, plan->DayToPixel(walls->begin) + 8, walls_y);
  gallery::save(&schedule.form(), "plan_drag_link", true);
  vcl_test::mouse_up(plan, plan->DayToPixel(walls->begin) + 8, walls_y);
  // A column dragged to a new place: the line marks where it goes. The first move only
  // starts the drag; the next one over the name column makes it the target, so the line
  // stands at the name column's left.
  const TColumn* days = plan->Columns()->getItem(2);
  const int target_x = plan->Columns()->getItem(1)->left + 30;
  vcl_test::mouse_down(plan, days->left + 10, 20);
  vcl_test::move(plan, target_x, 20);
  vcl_test::move(plan, target_x + 1, 20);
  gallery::save(&schedule.form(), "plan_drag_column", true);
  vcl_test::mouse_up(plan, target_x + 1, 20);
}

void plan_hints() {
  Schedule schedule;
  TPlan* plan = schedule.plan();
  // The day hint over the lower half of the time header.
  vcl_test::move(plan, plan->DayToPixel(9) + 5, 35);
  gallery::save(&schedule.form(), "plan_day_hint", true);
  // The cell hint over a name that does not fit (the first move ends the day hint).
  const TColumn* name = plan->Columns()->getItem(1);
  vcl_test::move(plan, name->left + 40, schedule.row(6)->getTop() + 10);
  vcl_test::move(plan, name->left + 41, schedule.row(6)->getTop() + 10);
  HDC picture = vcl_test::render(&schedule.form());
  THint* hint = plan->HintWindow();
  if (hint->Visible()) {
    HDC tip = vcl_test::render(hint);
    const TPoint at = schedule.form().ScreenToClient(TPoint(hint->Left(), hint->Top()));
    BitBlt(picture, at.x, at.y, hint->Width(), hint->Height(), tip, 0, 0, SRCCOPY);
    DeleteDC(tip);
  }
  const std::string path = gallery::output_path("plan_cell_hint");
  gallery::wrote(path, dc_write_png(picture, path));
  DeleteDC(picture);
}

void plan_editors() {
  Schedule schedule;
  TPlan* plan = schedule.plan();
  plan->Columns()->Add(u"Początek", 92, true)->editorType = etDateTime;
  TForm& form = schedule.form();
  // Opens the editor of a cell as the user does: a press makes it current, a second
  // press opens it.
  const auto open = [plan](int row, int column) {
    const int x = plan->Columns()->getItem(column)->left + 10;
    const int y = plan->Rows()[row]->getTop() + 12;
    for (int i = 0; i < 2; ++i) {
      vcl_test::mouse_down(plan, x, y);
      vcl_test::mouse_up(plan, x, y);
    }
  };
  // A name being typed over: the key that opens the editor lands in it.
  vcl_test::focus(plan);
  plan->SelectCell(schedule.row(7), plan->Columns()->getItem(1));
  vcl_test::key(&form, 'S', ssShift);
  vcl_test::type(&form, u"trop żelbetowy");
  gallery::save(&form, "plan_editor_text", true);
  vcl_test::key(&form, VK_ESCAPE);
  open(3, 2);
  gallery::save(&form, "plan_editor_number", true);
  vcl_test::key(&form, VK_ESCAPE);
  open(6, 4);
  if (QV_date_picker* picker = plan->DateEditor()) picker->SetDroppedDown(true);
  const std::string path = gallery::output_path("plan_editor_date");
  gallery::wrote(path, vcl_test::save_png_with_popups(&form, path));
  vcl_test::key(&form, VK_ESCAPE);
}

}  // namespace

GALLERY_PAGE(plan_days)
GALLERY_PAGE(plan_weeks_and_months)
GALLERY_PAGE(plan_drags)
GALLERY_PAGE(plan_hints)
GALLERY_PAGE(plan_editors)
