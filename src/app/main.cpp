#include "app/noninteractive_ui.h"
#include "app/startup_sequence.h"
#include "app/vmk_application.h"

#include <memory>

int main(int argc, char **argv)
{
    vmk::VmkApplication app(argc, argv);
    if (vmk::NonInteractiveRequested())
        vmk::SetUiServices(std::make_unique<vmk::NonInteractiveUiServices>());
    return vmk::RunStartupSequence();
}
