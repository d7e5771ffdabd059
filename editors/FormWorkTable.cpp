/*
 * Implements the Form page's working copy: Load copies the project's forms, ShowForm and PickForm
 * choose the current form and build views, the Type and Set methods edit only that copy, and
 * Commit or WriteInto push it into a project and normalise it there. Every per-line edit acts on
 * Current(), so currentForm must first be set by Load or ShowForm. promptLimit is shared state
 * that follows the current form's font and decides where TypePrompt cuts text.
 */
#include "editors/FormWorkTable.h"

#include "editors/FormNormalise.h"

#include <algorithm>
#include <string>

namespace kestrin {

void FormWorkTable::Load(const Project& project)
{
    std::copy(std::begin(project.forms), std::end(project.forms), std::begin(forms));
    currentForm = 0;
    currentLine = 0;
    // Kept in step with form 0's font, so typing before any ShowForm cuts prompts to the right
    // width.
    promptLimit = PromptLimitOf(forms[0].font);
}

FormWorkTable::FormView FormWorkTable::ShowForm(int form)
{
    currentForm = form;
    FormRecord& f = Current();
    // Must come before the ShowLine calls, whose prompts go through TypePrompt and so use
    // promptLimit.
    promptLimit = PromptLimitOf(f.font);

    FormView view;
    view.form = form;
    view.font = f.font;
    view.escTarget = f.escTarget;
    view.nextTarget = f.nextTarget;
    view.lookupFile = f.lookupFile;
    view.recordAction = f.recordAction;
    for (int i = 0; i < kLineCount; ++i)
        view.lines[static_cast<std::size_t>(i)] = ShowLine(i);
    return view;
}

std::optional<FormWorkTable::FormView> FormWorkTable::PickForm(int form)
{
    // Returns nothing for the form already shown, so selecting it again does not re-run ShowForm's
    // corrections.
    if (form == currentForm || form < 0 || form >= kFormCount)
        return std::nullopt;
    return ShowForm(form);
}

FormWorkTable::LineView FormWorkTable::ShowLine(int line)
{
    FormRecord& f = Current();
    LineView view;
    view.dataType = f.dataType[line];
    view.inputSource = f.inputSource[line];
    // Stored values go through the typing methods, which write the corrected value back, so
    // showing a form can change the working copy.
    view.prompt = TypePrompt(line, TextOf(f.prompt[line]));

    const std::string minText = std::to_string(f.minLength[line]);
    // When no clamp happened, shown is empty and the stored number's text is used as it is.
    view.minText = TypeMinLength(line, minText).shown.value_or(minText);
    const std::string maxText = std::to_string(f.maxLength[line]);
    view.maxText = TypeMaxLength(line, maxText).shown.value_or(maxText);

    view.lookupItems = RefreshLookupField(line);
    view.lookupField = f.lookupField[line];
    view.enabled = LineEnablingOf(f.dataType[line], line, f.font);
    return view;
}

std::vector<ListItem> FormWorkTable::RefreshLookupField(int line)
{
    FormRecord& f = Current();
    // Writes the folded value back so that the stored field matches an entry of the returned list.
    f.lookupField[line] = FoldLookupField(f.lookupField[line], f.dataType[line]);
    return LookupFieldItems(f.dataType[line]);
}

void FormWorkTable::SetFont(int font)
{
    Current().font = static_cast<Byte>(font);
    promptLimit = PromptLimitOf(Current().font);
}

std::string FormWorkTable::TypePrompt(int line, std::string_view typed)
{
    std::string text = CutPrompt(typed, promptLimit);
    SetText(Current().prompt[line], text);
    return text;
}

LengthEntry FormWorkTable::TypeMinLength(int line, std::string_view typed)
{
    LengthEntry entry = ReadLength(typed, Current().dataType[line]);
    Current().minLength[line] = entry.value;
    return entry;
}

LengthEntry FormWorkTable::TypeMaxLength(int line, std::string_view typed)
{
    LengthEntry entry = ReadLength(typed, Current().dataType[line]);
    Current().maxLength[line] = entry.value;
    return entry;
}

std::optional<FormWorkTable::LineView> FormWorkTable::ChangeDataType(int line, int newType)
{
    FormRecord& f = Current();
    const int oldType = f.dataType[line];
    if (newType == oldType)
        return std::nullopt;
    // The new type is stored before RefreshLookupField runs, so both the folding and the list
    // follow the new type.
    f.dataType[line] = static_cast<Byte>(newType);
    if (ResetsExtendedProperties(oldType, newType))
        ResetExtendedProperties(f, line);

    LineView view;
    view.dataType = newType;
    view.inputSource = f.inputSource[line];
    view.lookupItems = RefreshLookupField(line);
    view.lookupField = f.lookupField[line];
    view.enabled = LineEnablingOf(newType, line, f.font);
    return view;
}

std::array<LineEnabling, kLineCount> FormWorkTable::Enabling() const
{
    std::array<LineEnabling, kLineCount> out;
    const FormRecord& f = Current();
    for (int i = 0; i < kLineCount; ++i)
        out[static_cast<std::size_t>(i)] = LineEnablingOf(f.dataType[i], i, f.font);
    return out;
}

int FormWorkTable::Commit(Project& project, bool& projectDirty)
{
    // The project is marked dirty even when nothing was changed.
    projectDirty = true;
    return WriteInto(project);
}

int FormWorkTable::WriteInto(Project& project) const
{
    // The clean-up runs on the project's copy, so this working copy keeps its values as they were
    // before normalising.
    std::copy(std::begin(forms), std::end(forms), std::begin(project.forms));
    DropUnusedLineProperties(project.forms);
    NormaliseFormLines(project.forms);
    return LayoutFormLines(project);
}

}  // namespace kestrin
