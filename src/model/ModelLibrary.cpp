// The document model library.
