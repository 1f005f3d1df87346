// The framework layer over Qt.
