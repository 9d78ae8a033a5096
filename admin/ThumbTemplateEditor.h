#pragma once

#include <array>

class QComboBox;
class QPushButton;
class QSpinBox;
struct PanelContext;

// The ID-photo template editor of pnlCard over ThumbTemplate.xml: the chooser is bound to
// ThumbTemplateIndex and shows the chosen template in the six edits (x, y, w, h, vmargin,
// hmargin in the order of the panel); "新增模板", "保存模板" and "删除模板" write the file at
// once and log, whatever the dialog's own "确定" or "取消" does later. UI thread; the list
// lives as long as the panel.
void WireThumbTemplateEditor(PanelContext& context, QComboBox* chooser, const std::array<QSpinBox*, 6>& edits,
                             const std::array<QPushButton*, 3>& actions);
