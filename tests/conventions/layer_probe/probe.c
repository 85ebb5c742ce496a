// An empty library for the layer probe.
int pradelix_layer_probe;
