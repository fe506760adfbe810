#include "platform/runtime/Guard.h"

#include "platform/runtime/Exception.h"
#include "platform/forms/UiService.h"

#include <QtGlobal>

#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <memory>
#include <typeinfo>

namespace {

// The thrown type's name, for what is neither an Exception nor a std::exception.
QString currentExceptionType()
{
    const std::type_info *type = abi::__cxa_current_exception_type();
    if (!type)
        return QStringLiteral("?");
    int status = 0;
    std::unique_ptr<char, void (*)(void *)> name(abi::__cxa_demangle(type->name(), nullptr, nullptr, &status),
                                                 std::free);
    return QString::fromUtf8(status == 0 && name ? name.get() : type->name());
}

} // namespace

void GuardDetail::ShowCurrentException() noexcept
{
    try {
        QString message;
        try {
            throw;
        } catch (const Exception &e) {
            message = e.Message();
        } catch (const std::exception &e) {
            message = QString::fromUtf8(e.what());
        } catch (...) {
            message = QStringLiteral("Exception of type %1.").arg(currentExceptionType());
        }
        TUiService::Instance().ShowError(message);
    } catch (...) {
        // The error box itself failed (out of memory): the event loop must still not see it.
        qCritical("An exception could not be shown.");
    }
}
