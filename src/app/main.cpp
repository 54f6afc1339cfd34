#include "app/startup_sequence.h"
#include "app/vmk_application.h"
#include "core/noninteractive_ui.h"
#include "widgets/window_ui_services.h"

#include <memory>

int main(int argc, char **argv)
{
    vmk::VmkApplication app(argc, argv);
    // Without anyone at the screen the non-interactive services stay in place.
    if (!vmk::NonInteractiveRequested())
        vmk::SetUiServices(std::make_unique<vmk::WindowUiServices>());
    return vmk::RunStartupSequence();
}
