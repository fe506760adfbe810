#include "preview/BrowserModule.h"

#include "platform/runtime/Exception.h"
#include "platform/runtime/ModuleLoader.h"
#include "preview/BrowserSandbox.h"

#include <QCoreApplication>
#include <QOpenGLContext>

QT_BEGIN_NAMESPACE
// Qt's setter of the OpenGL context that all others share, exported for the browser engine.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext *context);
QT_END_NAMESPACE

namespace {

const QString MsgCannotLoadBrowser = QStringLiteral("ページを表示するモジュールを読み込めません。");
const QString MsgEngineCannotStart = QStringLiteral("このコンピューターではページを表示するモジュールを使えません。");

QOpenGLContext *SharedContext = nullptr;

void deleteSharedContext()
{
    qt_gl_set_global_share_context(nullptr);
    delete SharedContext;
    SharedContext = nullptr;
}

// The browser engine draws through an OpenGL context shared with the application's and expects
// it to exist when it is loaded. Qt makes one at start only when asked before the application
// exists, which would cost every start of the programs, so it is made here, as the engine
// would make it itself had it been linked. Without OpenGL the context stays invalid and the
// engine draws in software.
void shareOpenGLContexts()
{
    if (QOpenGLContext::globalShareContext())
        return;
    SharedContext = new QOpenGLContext;
    SharedContext->setFormat(QSurfaceFormat::defaultFormat());
    SharedContext->create();
    qt_gl_set_global_share_context(SharedContext);
    qAddPostRoutine(deleteSharedContext);
}

} // namespace

TBrowserFactory &BrowserModule::Factory()
{
    static TBrowserFactory *factory = nullptr;
    if (!factory) {
        // Past this point the engine may end the program; short of it, it is only refused.
        if (!BrowserSandbox::EngineCanStart(BrowserSandbox::Current()))
            throw Exception(MsgEngineCannotStart);
        shareOpenGLContexts();
        factory = &ModuleLoader::Load<TBrowserFactory>(QStringLiteral(SITEWICK_BROWSER_MODULE_NAME),
                                                       QStringLiteral(SITEWICK_BROWSER_MODULE_DIR),
                                                       MsgCannotLoadBrowser);
    }
    return *factory;
}
