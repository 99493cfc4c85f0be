/*
 * Draws the data-type editor as a bordered pop-up over one TDataTypeFrame, which holds the values
 * and the rules. User input goes from the controls' signals into that object, and Render copies
 * its state back into the controls. FRendering marks the second direction, so that a value set by
 * Render is not taken for input. Apply and Cancel are passed on to the frame object; hiding the
 * pop-up is left to its owner.
 */
#include "ui/qt/DataTypeFrameWidget.h"

#include <QtGui/QKeyEvent>
#include <QtWidgets/QFormLayout>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QListWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QSpinBox>
#include <QtWidgets/QTabBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QVBoxLayout>

#include "ui/qt/QtText.h"

namespace zavek {

using TF = TDataTypeFrame;

TDataTypeFrameWidget::TDataTypeFrameWidget(TDataTypeFrame& Frame, QWidget* Parent)
    : QFrame(Parent), FFrame(Frame) {
  setObjectName("FramePopControl");
  setFrameShape(QFrame::StyledPanel);
  FPages = new QTabWidget;
  FPages->setObjectName("cxPageControlType");
  FPages->tabBar()->hide();
  FTabs = new QListWidget;
  FTabs->setObjectName("cxPageControlTypeTabs");
  FTabs->setFixedWidth(120);
  FTabs->setMouseTracking(true);  // hot-tracked, as the tabs were
  // Listed in TPage order: one number p serves as the name index, the tab index, the list row and,
  // after a cast, the TPage value.
  const char* const pageNames[TF::tpPageCount] = {"cxTabSheetDate",   "cxTabSheetTime", "cxTabSheetDateTime",
                                                  "cxTabSheetString", "cxTabSheetReal", "cxTabSheetInteger"};
  // The spins of each page, with their captions.
  struct TSpinRow {
    TF::TPage Page;
    TF::TControl Control;
    const char* Caption;
    const char* Name;
  };
  // Rows of one page appear in the order given here. The date and time pages have no entry, so
  // their forms stay empty.
  const TSpinRow spins[] = {
      {TF::tpString, TF::dcLength, "Количество символов", "cxSpinEdit1"},
      {TF::tpReal, TF::dcRealInt, "Разрядность целой части", "cxSpinEdit2"},
      {TF::tpReal, TF::dcRealFrac, "Разрядность дробной части", "cxSpinEdit3"},
      {TF::tpReal, TF::dcRealDim, "Размерность", "cxSpinEdit5"},
      {TF::tpInteger, TF::dcIntDigits, "Знаков в поле", "cxSpinEdit4"},
      {TF::tpInteger, TF::dcIntDim, "Размерность", "cxSpinEdit6"},
  };
  for (int p = 0; p < TF::tpPageCount; ++p) {
    auto* page = new QWidget;
    page->setObjectName(pageNames[p]);
    auto* form = new QFormLayout(page);
    for (const TSpinRow& s : spins) {
      if (s.Page != p) continue;
      auto* spin = new QSpinBox;
      spin->setObjectName(s.Name);
      // The range is set before valueChanged is connected, so a start value moved by it, such as 0
      // raised to a minimum of 1, is not written to the frame object.
      spin->setRange(FFrame.Minimum(s.Control), FFrame.Maximum(s.Control));
      auto* label = new QLabel(s.Caption);
      form->addRow(label, spin);
      FSpins[s.Control] = spin;
      FLabels[s.Control] = label;
      connect(spin, qOverload<int>(&QSpinBox::valueChanged), this, [this, c = s.Control](int V) {
        if (!FRendering) FFrame.SetValue(c, V);
      });
      // The mask field is made together with the length spin. Render uses FMask without a null
      // check, so the length row must stay in the table above.
      if (p == TF::tpString && s.Control == TF::dcLength) {
        FMask = new QLineEdit;
        FMask->setObjectName("cxTextEdit1");
        auto* maskLabel = new QLabel("Маска содержимого");
        form->addRow(maskLabel, FMask);
        FLabels[TF::dcMask] = maskLabel;
        // textEdited fires on typing but not on setText, so this handler needs no FRendering
        // check.
        connect(FMask, &QLineEdit::textEdited, this, [this](const QString& T) { FFrame.SetMask(Std8(T)); });
      }
    }
    FPages->addTab(page, TF::PageCaption(static_cast<TF::TPage>(p)));
    FTabs->addItem(TF::PageCaption(static_cast<TF::TPage>(p)));
  }
  connect(FTabs, &QListWidget::currentRowChanged, this, [this](int Row) {
    if (!FRendering && Row >= 0) FPages->setCurrentIndex(Row);
  });
  connect(FPages, &QTabWidget::currentChanged, this, [this](int Page) {
    if (FRendering) return;
    FTabs->setCurrentRow(Page);
    // Where the frame object refuses the page, Render returns both the tab and the list to the
    // page it still holds.
    if (!FFrame.SetPage(static_cast<TF::TPage>(Page))) {
      Render();
      return;
    }
    // The focus goes to the page's first spin.
    const TF::TControl first = TF::FirstControl(FFrame.Page());
    // dcCount means that the page has no control and is tested first, as it would index past the
    // end of FSpins.
    if (first != TF::dcCount && FSpins[first] && FSpins[first]->isEnabled()) FSpins[first]->setFocus();
  });
  // A right click on the tabs applies, as "Применить" does.
  FTabs->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(FTabs, &QWidget::customContextMenuRequested, this, [this] { FFrame.Apply(); });

  FApply = new QPushButton("Применить");
  FApply->setObjectName("cxButton3");
  auto* cancel = new QPushButton("Отмена");
  cancel->setObjectName("cxButton4");
  connect(FApply, &QPushButton::clicked, this, [this] { FFrame.Apply(); });
  connect(cancel, &QPushButton::clicked, this, [this] { FFrame.Cancel(); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(FApply);
  buttons->addWidget(cancel);
  auto* pages = new QHBoxLayout;
  pages->addWidget(FTabs);
  pages->addWidget(FPages, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(pages, 1);
  layout->addLayout(buttons);
  resize(460, 200);
}

void TDataTypeFrameWidget::Render() {
  FRendering = true;
  FPages->setCurrentIndex(FFrame.Page());
  FTabs->setVisible(FFrame.TabsVisible());
  for (int p = 0; p < TF::tpPageCount; ++p) {
    QListWidgetItem* tab = FTabs->item(p);
    const bool enabled = FFrame.PageEnabled(static_cast<TF::TPage>(p));
    tab->setFlags(enabled ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags);
  }
  FTabs->setCurrentRow(FFrame.Page());
  FPages->widget(FFrame.Page())->setEnabled(FFrame.PageEnabled(FFrame.Page()));
  for (int c = 0; c < TF::dcCount; ++c) {
    const auto control = static_cast<TF::TControl>(c);
    // The mask's label is covered by this loop, but the mask has no spin, so its field is handled
    // after it.
    if (FLabels[c]) FLabels[c]->setVisible(FFrame.Visible(control));
    if (QSpinBox* s = FSpins[c]) {
      // The range goes before the value: setValue clamps to the range in force, so 50 set under an
      // old maximum of 10 would show as 10.
      s->setRange(FFrame.Minimum(control), FFrame.Maximum(control));
      s->setValue(FFrame.Value(control));
      s->setVisible(FFrame.Visible(control));
      s->setEnabled(FFrame.Enabled(control));
    }
  }
  FMask->setText(Qt8(FFrame.Mask()));
  FMask->setVisible(FFrame.Visible(TF::dcMask));
  FMask->setEnabled(FFrame.Enabled(TF::dcMask));
  FApply->setEnabled(FFrame.ApplyEnabled());
  FRendering = false;
}

void TDataTypeFrameWidget::OpenAt(QPoint At) {
  // Changing the window flags hides the widget, so show() has to follow. As a top-level pop-up it
  // takes At in screen coordinates.
  setWindowFlags(Qt::Popup);
  move(At);
  show();
  // The keyboard starts in the page's first spin, as a page change puts it.
  const TF::TControl first = TF::FirstControl(FFrame.Page());
  if (first != TF::dcCount && FSpins[first] && FSpins[first]->isEnabled()) {
    FSpins[first]->setFocus();
    // With the old value selected, the first digit typed replaces it.
    FSpins[first]->selectAll();
  }
}

void TDataTypeFrameWidget::keyPressEvent(QKeyEvent* Event) {
  // Enter is "Применить" where it can be pressed, Escape "Отмена": a spin
  // passes both keys on.
  switch (Event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (FFrame.ApplyEnabled()) FFrame.Apply();
      // Enter is consumed even when Apply is disabled; it then does nothing.
      return;
    case Qt::Key_Escape: FFrame.Cancel(); return;
    default: QFrame::keyPressEvent(Event);
  }
}

}  // namespace zavek
