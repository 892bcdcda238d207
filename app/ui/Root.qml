import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import NelvoPos

// The start-up gate: a progress page while the stored session is restored or a pairing runs,
// the setup screen without a user, the sales screen with one; and the session-end notice,
// shown once per lock, after which the terminal returns to the setup screen.
Item {
    id: root
    objectName: "root"

    readonly property string page: AuthState.loading && !AuthState.hasUser && !AuthState.locked
                                    ? "progress"
                                    : (!AuthState.hasUser ? "setup" : "pos")

    Material.theme: Material.Light
    Material.primary: NelvoPosApp.primary
    Material.accent: NelvoPosApp.primary
    Material.background: NelvoPosApp.background
    Material.foreground: NelvoPosApp.onSurface

    Rectangle {
        anchors.fill: parent
        color: NelvoPosApp.background
    }

    Loader {
        id: content
        anchors.fill: parent
        sourceComponent: root.page === "progress" ? progressPage
                         : root.page === "setup" ? setupScreen : posScreen
    }

    Component { id: progressPage; ProgressPage {} }
    Component { id: setupScreen; SetupScreen {} }
    // A new sales screen, and with it a new sales state, for every session.
    Component {
        id: posScreen
        Item {
            SalesScope { id: sales }
            PosScreen {
                anchors.fill: parent
                posState: sales.state
            }
        }
    }

    Connections {
        target: AuthState
        function onChanged() {
            if (AuthState.locked)
                root.scheduleLockNotice()
        }
    }
    Component.onCompleted: scheduleLockNotice()

    // Runs after the current frame; only the first run per lock gets the notice slot.
    function scheduleLockNotice() {
        Qt.callLater(root.maybeShowLock)
    }

    function maybeShowLock() {
        if (!root.visible || root.Window.window === null)
            return
        if (!AuthState.takeLockDialogSlot())
            return
        const message = AuthState.lockMessage !== "" ? AuthState.lockMessage
                                                     : "POS şu an kullanılamıyor."
        PosDialogs.showPosAlertDialog(root, "POS kullanılamıyor", message, false, () => {
            // Not when the root itself has gone (the window is closing).
            if (root && root.visible && root.Window.window !== null)
                AuthState.startAcknowledgeLockAndLogout()
        })
    }
}
