import QtQuick

// Pairs the terminal with its six-digit setup code.
Item {
    objectName: "setupScreen"
}
