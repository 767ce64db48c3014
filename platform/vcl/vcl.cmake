# What the VCL stand-in stands on: XML documents over pugixml, read first by expat,
# drawing over Cairo with FreeType, the printer object over CUPS.
target_link_libraries(collisions_vcl PUBLIC pugixml::pugixml PkgConfig::EXPAT PkgConfig::CAIRO PkgConfig::FREETYPE Cups::Cups)
