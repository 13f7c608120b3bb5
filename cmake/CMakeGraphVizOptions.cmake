# Options of `cmake --graphviz` for scripts/target-graph: our libraries and programs only.
set(GRAPHVIZ_GRAPH_NAME "Tracewright")
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
set(GRAPHVIZ_INTERFACE_LIBS FALSE)
set(GRAPHVIZ_OBJECT_LIBS FALSE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
# Generated resources, and the screen grabber the screenshots use.
set(GRAPHVIZ_IGNORE_TARGETS "tw_ui_resources.*;.*_autogen.*;grab_screen")
