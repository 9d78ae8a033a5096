#pragma once

#include "AdminPrompter.h"

#include <functional>

class EditableList;

// The print package catalogue in the settings ("套餐名称" / "打印份数" / "金额"): every change
// goes to PrintPackages() and PrintPackage.xml at once and is logged; changed() then lets the
// panel refill its default-package box. UI thread.
void AttachPrintPackageEditor(EditableList& list, const AdminPrompter& prompter, std::function<void()> changed);
