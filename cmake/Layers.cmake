# The layers of src/, lowest first; cmake/CheckLayers.cmake holds every source file to them.
# A file may include headers of its own layer and of the layers below it, never of one above.
# Folders of one layer stand side by side. A new folder of src/ goes into one of these lists.
set(VELMORA_LAYERS
  "platform resources"
  "song"
  "engine"
  "files notation transform setup media"
  "tracks editors commands"
  "shell cli"
  "app")

# Folders that may include Qt: the desktop shell, the program, the command-line tool (it links
# the score drawing for its export), and any sub-folder with one of the names below. The thin Qt
# part of a Qt-free subsystem lives in such a sub-folder beside the logic it shows, a library of
# its own (notation/draw, tracks/window, transform/dialogs). Files anywhere else are core: they
# include no Qt header and no header of a Qt folder.
set(VELMORA_QT_FOLDERS shell app cli)
set(VELMORA_QT_SUBFOLDER_NAMES draw window windows dialogs widgets)
