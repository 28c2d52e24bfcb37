// The design's files and checks: loading, saving and exporting a design,
// the platform check and the debug listing. The design class itself is
// declared in design.i; these methods join it here.
%extend design {
  int loadFromDisk(char* iFileName) { return $self->loadFromDisk(iFileName); }
  int saveToDisk(char* oFileName) { return $self->saveToDisk(oFileName); }
  int exportDesign(char* oFileName) { return $self->exportDesign(oFileName); }
  int checkPlatform(int modeltype) { return $self->checkPlatform(modeltype); }
  void dump_everything() { $self->dump_everything(); }
}
