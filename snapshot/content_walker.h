#pragma once

#include "platform/platform.h"

namespace tessivane {

class FFElement;
class FFDocumentHost;
class FFSnapshotGenerator;
class FFStackingContext;

// Walks one page document's element tree from its root element, without recursion (any
// depth is safe). hostElement (the frame or browser showing the document) becomes the
// parent of the top-level page elements; host is the same element's document-host part.
// For every element node the walker
//   - computes the record: upper-case tag name, full and element path (snapshot/
//     element_paths.h), computed-style codes, z-index, hidden flag 0, forceCapture;
//   - asks the factory; a made element is attached to the nearest made ancestor (or the
//     host element), registered in the node map, joins the current stacking context
//     (whose child context, when it opens one, becomes current below it) and is captured at
//     once; a frame's capture processes its own document, so the walker does not descend
//     below a made frame element;
//   - records "<HTMLELEMENT><NAME>tag</NAME><REFID>control id</REFID>" in the host's
//     document stream (an empty REFID for a node without element), closed after the node's
//     descendants.
// Pending "ELEMENT" query results keyed by a node's full path receive the markup of the
// element made for it (result type "ELEMENT"). When the walk has met nodes of the point of
// interest's hit path, the host gets one point result: the control id of the element made
// for the deepest of them.
// Returns the first non-zero capture result (the walk stops there), else 0.
// rootContext: the document's root stacking context; null makes and registers one.
int WalkContentDocument(FFSnapshotGenerator& generator, FFElement& hostElement,
                        FFDocumentHost& host, platform::Document& document,
                        FFStackingContext* rootContext);

}  // namespace tessivane
