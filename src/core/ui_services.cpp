/*
 * Keeps the current UI services in one function-local static, filled with the non-interactive ones
 * at first use; installing swaps that slot.
 */
#include "core/ui_services.h"

#include "core/noninteractive_ui.h"

namespace vmk {
namespace {

std::unique_ptr<UiServices> &Current()
{
    static std::unique_ptr<UiServices> services = std::make_unique<NonInteractiveUiServices>();
    return services;
}

} // namespace

UiServices &Ui()
{
    return *Current();
}

std::unique_ptr<UiServices> SetUiServices(std::unique_ptr<UiServices> services)
{
    std::unique_ptr<UiServices> previous = std::move(Current());
    // The slot is never left empty, so Ui() can dereference it unchecked.
    Current() = services ? std::move(services) : std::make_unique<NonInteractiveUiServices>();
    return previous;
}

} // namespace vmk
