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

    // Readings the scanner types while the stored session is restored (on a silent network that
    // takes the request's time-out) are kept and handed to the sales screen once it is there;
    // the setup screen has no use for them.
    property var earlyReadings: []
    property Item salesScreen: null
    onPageChanged: {
        startupCapture.clear() // half a reading belongs to no page
        if (root.page === "setup")
            root.earlyReadings = []
    }
    function handOver(screen) {
        root.salesScreen = screen
        const readings = root.earlyReadings
        root.earlyReadings = []
        for (const reading of readings)
            screen.controller.onBarcode(reading)
    }
    RfidCaptureField {
        id: startupCapture
        objectName: "startupCapture"
        visible: root.page === "progress"
        focus: visible
        Accessible.name: "Okuyucu girişi"
        onSubmitted: text => {
            startupCapture.clear()
            const reading = text.trim()
            if (reading === "")
                return
            if (root.salesScreen)
                root.salesScreen.controller.onBarcode(reading)
            else
                root.earlyReadings = root.earlyReadings.concat([reading])
        }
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
                id: salesScreen
                anchors.fill: parent
                posState: sales.state
                Component.onCompleted: root.handOver(salesScreen)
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
