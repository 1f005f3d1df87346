// The document files library: containers, document XML, SVG and snapshots.
