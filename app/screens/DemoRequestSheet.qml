pragma Singleton
import QtQuick
import NelvoPos

// Opens the application form.
QtObject {
    property Component form: null

    function showDemoRequestSheet(context) {
        if (!form)
            form = Qt.createComponent("DemoRequestForm.qml")
        return PosDialogs.showPosDialog(context, form, {}, true)
    }
}
